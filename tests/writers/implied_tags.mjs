// Writes out the <html>, <head> and <body> tags that a page leaves to the
// HTML parser. The report templates leave some of them out, as HTML allows;
// html-validate 9 (the last major release that runs on Debian 12's Node.js
// 18) builds its tree from the tags it sees and would reject such a page. The tags go where a browser's parser
// infers them and nothing else in the page changes, so what html-validate
// reports is about the page as a browser reads it. They are inserted within
// existing lines: line numbers in its messages stay right.

// Start tags that stay in the head while it is open; any other start tag, or
// text that is not white space, ends the head and opens the body.
const headContent = new Set([
    "base", "basefont", "bgsound", "link", "meta", "noframes", "noscript", "script", "style", "template", "title",
]);
// Elements whose text runs to their end tag with no markup inside.
const rawText = new Set(["iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"]);

// The parser's way from the start of the document to its end, and the tag it
// writes, when the page does not, to take each step.
const State = { BeforeHtml: 0, BeforeHead: 1, InHead: 2, AfterHead: 3, InBody: 4, AfterBody: 5, AfterHtml: 6 };
const impliedStep = ["<html>", "<head>", "</head>", "<body>", "</body>", "</html>"];

// One piece of the page: a comment, a declaration, a tag (name captured), text.
const piece = /<!--[\s\S]*?(?:-->|$)|<[!?][^>]*>?|<\/?([A-Za-z][^\s/>]*)(?:[^>"']|"[^"]*"|'[^']*')*>?|[^<]+|</y;

export function writeImpliedTags(page) {
    let state = State.BeforeHtml;
    let out = "";
    const advanceTo = (target) => {
        for (; state < target; ++state) out += impliedStep[state];
    };

    piece.lastIndex = 0;
    while (piece.lastIndex < page.length) {
        let start = piece.lastIndex;
        const [text, rawName] = piece.exec(page);
        const name = rawName?.toLowerCase();
        const isEndTag = text.startsWith("</");
        if (name === undefined) {
            const isMarkup = text.length > 1 && (text.startsWith("<!") || text.startsWith("<?"));
            // HTML's white space, which the parser passes over: not U+00A0.
            const space = /^[\t\n\f\r ]*/.exec(text)[0].length;
            if (!isMarkup && space < text.length) {
                out += page.slice(start, start + space);
                start += space;
                advanceTo(State.InBody);
            }
        } else if (!isEndTag) {
            if (name === "html") {
                if (state === State.BeforeHtml) state = State.BeforeHead;
            } else if (name === "head") {
                if (state <= State.BeforeHead) { advanceTo(State.BeforeHead); state = State.InHead; }
            } else if (name === "body") {
                if (state < State.InBody) { advanceTo(State.AfterHead); state = State.InBody; }
            } else if (headContent.has(name)) {
                // After the head has closed these are misplaced: left where
                // they are, for html-validate to report.
                if (state <= State.BeforeHead) advanceTo(State.InHead);
            } else {
                advanceTo(State.InBody);
            }
            if (rawText.has(name)) {
                const end = new RegExp("</" + name, "ig");
                end.lastIndex = piece.lastIndex;
                piece.lastIndex = end.exec(page)?.index ?? page.length;
            }
        } else if (name === "head") {
            if (state === State.InHead) state = State.AfterHead;
        } else if (name === "body") {
            if (state <= State.InBody) { advanceTo(State.InBody); state = State.AfterBody; }
        } else if (name === "html") {
            if (state <= State.AfterBody) { advanceTo(State.AfterBody); state = State.AfterHtml; }
        }
        out += page.slice(start, piece.lastIndex);
    }
    advanceTo(State.AfterHtml);
    return out;
}

// As an html-validate plugin: a transformer that hands the validator the page
// with its implied tags written out.
function transform(source) {
    return [{ ...source, data: writeImpliedTags(source.data) }];
}
transform.api = 1;

export default { name: "implied-tags", transformer: transform };
