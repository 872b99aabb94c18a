/*
 * Checks IsSettingsFileText against a table of labelled texts with the answer each should get. The
 * empty text, the program's own output, a hand-edited file and a value continued by a trailing
 * backslash all pass. Text that is not key=value lines, a broken section or quote, a control
 * character or bytes outside UTF-8 makes the whole text fail.
 */
#include "app/SettingsFileText.h"

#include <gtest/gtest.h>

#include <string>

TEST(SettingsFileTextTest, ASettingsFileHoldsOnlyBlankLinesCommentsSectionsAndKeyValues)
{
    // Each case carries a label, so a failure names the text that broke instead of only the loop's
    // one expectation line.
    const struct {
        const char* what;
        std::string text;
        bool settings;
    } cases[] = {
        {"nothing", "", true},
        {"as the program writes it",
         "[KELVAR]\nChecksumMethod=3\nIncludeMaskFilter0=\"*.a;*.b\"\nFolder=\\\"/a\\\\b\\\"\n\n"
         "[Recent%20File%20List]\nFile1=/home/j\xC3\xBCrgen/a.kvr\n",
         true},
        {"edited by hand",
         "\xEF\xBB\xBF; mine\r\n  # also mine\r\n[KELVAR] ; the program's\r\n\tChecksumMethod = 8 ; CRC\r\n", true},
        {"a value continued on the next line", "[KELVAR]\nFolder=/a\\\n/b\nNext=1\n", true},
        {"plain text", "eggs\nmilk\n", false},
        {"a key without \"=\"", "[KELVAR]\nChecksumMethod 3\n", false},
        {"a value without a key", "[KELVAR]\n = 3\n", false},
        {"a section that does not close", "[KELVAR\nChecksumMethod=3\n", false},
        {"text after a section", "[KELVAR] 3\n", false},
        {"an empty section", "[]\n", false},
        {"a quote that does not close on its line", "[KELVAR]\nFolder=\"/a\nb=\"\n", false},
        {"a control character", std::string("[KELVAR]\nFolder=/a") + '\0' + "/\n", false},
        {"bytes that are not UTF-8", "[KELVAR]\nFolder=/a\xFF/\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSettingsFileText(c.text), c.settings);
    }
}
