/*
 * list_exif: lists the Exif entries of a photo (JPEG, TIFF, HEIF, AVIF,
 * PNG, WebP, JPEG XL or a raw file), one "name: value" line each, in
 * English.
 *
 *   list_exif PHOTO [MODULE]
 *
 * MODULE is the language module, "vkb4enu.dll" by default (found next to
 * the library, next to the program or in the installed data folder, never
 * in the current folder), or a path to it.
 *
 * Build against an installed vkbcore with CMake (see CMakeLists.txt here):
 *   cmake -S examples -B build-example -DCMAKE_PREFIX_PATH=/usr/local
 * or with pkg-config:
 *   cc -o list_exif list_exif.c $(pkg-config --cflags --libs vkbcore)
 */
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>

#include <vkbcore.h>

/* The library takes paths and module names as UTF-16. NULL when `text` is
 * not valid in the locale's encoding or memory runs out. */
static char16_t* to_utf16(const char* text) {
    const size_t length = strlen(text);
    /* Never more UTF-16 units than bytes, plus the terminator. */
    char16_t* wide = malloc((length + 1) * sizeof *wide);
    if (wide == NULL) return NULL;
    mbstate_t state;
    memset(&state, 0, sizeof state);
    size_t units = 0;
    const char* at = text;
    const char* end = text + length;
    for (;;) {
        const size_t r = mbrtoc16(&wide[units], at, (size_t)(end - at) + 1, &state);
        if (r == (size_t)-1 || r == (size_t)-2) {
            free(wide);
            return NULL;
        }
        if (r == 0) break; /* the terminator */
        ++units;
        if (r != (size_t)-3) at += r; /* -3: the second half of a surrogate pair */
    }
    return wide;
}

static int fail(const char* what, const char* name, int32_t code) {
    fprintf(stderr, "list_exif: %s: %s (error %d)\n", name, what, (int)code);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: list_exif PHOTO [MODULE]\n");
        return 2;
    }
    /* Paths here are UTF-8, whatever the environment's locale says. */
    if (setlocale(LC_CTYPE, "C.UTF-8") == NULL) setlocale(LC_CTYPE, "");
    const char* module = argc == 3 ? argv[2] : "vkb4enu.dll";

    char16_t* module16 = to_utf16(module);
    char16_t* photo16 = to_utf16(argv[1]);
    if (module16 == NULL || photo16 == NULL) {
        free(module16);
        free(photo16);
        fprintf(stderr, "list_exif: a name is not valid UTF-8\n");
        return 1;
    }

    int status = 0;
    InitializeRequest init = {module16};
    int32_t r = vkbInitialize(&init);
    if (r != VKB_OK) {
        status = fail("the language module cannot be loaded", module, r);
    } else {
        const int32_t entries = vkbBegin(VKB_CMD_OPEN, photo16);
        if (entries < 0) {
            status = fail("cannot be read", argv[1], entries);
        } else if (entries > 0) {
            EnumerationRequest limits = {512, 65536, 0};
            static char name[512];
            static char value[65536];
            vkbBegin(VKB_CMD_BEGIN_ENUMERATION, &limits);
            for (int32_t i = 0; i < entries; ++i) {
                EntryRequest entry;
                memset(&entry, 0, sizeof entry);
                entry.name = name;
                entry.value = value;
                name[0] = value[0] = '\0';
                r = vkbBegin(VKB_CMD_NEXT_ENTRY, &entry);
                if (r < 0) {
                    status = fail("an entry cannot be fetched", argv[1], r);
                    break;
                }
                printf("%s: %s\n", name, value);
            }
        }
        vkbBegin(VKB_CMD_CLEAR | VKB_FREE_ENTRIES | VKB_FREE_THUMBNAIL, NULL);
        InitializeRequest unload = {u""};
        vkbInitialize(&unload);
    }
    free(module16);
    free(photo16);
    return status;
}
