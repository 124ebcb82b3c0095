// The tags a browser's parser infers, written out where it infers them; a
// page that spells them out, and everything between the tags, stays as it is.
import assert from "node:assert/strict";
import { test } from "node:test";

import { writeImpliedTags } from "./implied_tags.mjs";

const cases = [
    ["the report skeleton",
     '<!DOCTYPE html>\n<html lang="en">\n<meta charset="utf-8">\n<title>t</title>\n<style>\nb{}\n</style>\n<table>\n</table>',
     '<!DOCTYPE html>\n<html lang="en">\n<head><meta charset="utf-8">\n<title>t</title>\n<style>\nb{}\n</style>\n' +
     "</head><body><table>\n</table></body></html>"],
    ["a page that spells out every tag",
     "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</p></body></html>\n",
     "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</p></body></html>\n"],
    ["no html tag: comment and doctype stay before it",
     "<!-- c --><!DOCTYPE html><title>t</title><p>x",
     "<!-- c --><!DOCTYPE html><html><head><title>t</title></head><body><p>x</body></html>"],
    ["body content first: an empty head",
     "<html><p>x</p></html>",
     "<html><head></head><body><p>x</p></body></html>"],
    ["an explicit body after head content",
     "<html><meta charset=utf-8><body>x</body></html>",
     "<html><head><meta charset=utf-8></head><body>x</body></html>"],
    ["text that is not white space opens the body",
     "<html>\nhello<title>t</title>",
     "<html>\n<head></head><body>hello<title>t</title></body></html>"],
    ["a no-break space is text",
     "<html>\u00a0<title>t</title>",
     "<html><head></head><body>\u00a0<title>t</title></body></html>"],
    ["head content after the body has opened stays there",
     "<html><title>t</title><p>x</p><meta charset=utf-8>",
     "<html><head><title>t</title></head><body><p>x</p><meta charset=utf-8></body></html>"],
    ["markup inside style, title and attribute values is text",
     '<title><p></title><style>a>b{content:"<p>"}</style><meta content="<p> \'x\'"><p>',
     '<html><head><title><p></title><style>a>b{content:"<p>"}</style><meta content="<p> \'x\'"></head><body><p></body></html>'],
    ["a raw text element runs to its end tag in any case",
     "<title>\u0130<p></TITLE><p>",
     "<html><head><title>\u0130<p></TITLE></head><body><p></body></html>"],
    ["tag names in any case",
     "<HTML><HEAD><TITLE>t</TITLE></HEAD><P>x</HTML>",
     "<HTML><HEAD><TITLE>t</TITLE></HEAD><body><P>x</body></HTML>"],
    ["a lone < is text",
     "<title>t</title>a < b",
     "<html><head><title>t</title></head><body>a < b</body></html>"],
    ["an empty document",
     "",
     "<html><head></head><body></body></html>"],
];

for (const [name, page, expected] of cases) {
    test(name, () => assert.equal(writeImpliedTags(page), expected));
}

test("line numbers stay where they were", () => {
    const page = cases[0][1];
    assert.equal(writeImpliedTags(page).split("\n").length, page.split("\n").length);
});
