/*
 * Checks the keyfile functions on text held in memory, without opening a file. Escaping is tested
 * as a round trip, readKey and setKey by tables of cases, and dropKey and splitList by comparing
 * whole results, so a change to a neighbouring line or comment fails as well.
 */
#include "platform/key_file.h"

#include <gtest/gtest.h>

using namespace pelvanox;

TEST(KeyFile, ValueEscapingRoundTrips)
{
    // The last text is a backslash followed by the letter n, which must not come back as a line
    // break.
    const std::string texts[] = {"plain", R"(back\slash)", "line\nbreak", "tab\there", " leading", "\\n"};
    for (const auto& t : texts) {
        const std::string escaped = keyfile::escapeValue(t);
        EXPECT_EQ(escaped.find('\n'), std::string::npos) << t;
        EXPECT_EQ(keyfile::unescapeValue(escaped), t) << escaped;
    }
    EXPECT_EQ(keyfile::escapeValue(R"("/a\\b" %f)"), R"("/a\\\\b" %f)");
}

TEST(KeyFile, ReadKeyFindsTheKeyOfItsGroupOnly)
{
    // Blanks before a key and around its equals sign go, and so does the carriage return, but the
    // blank after "Pelvanox" stays. An empty value differs from a missing key.
    const std::string text =
        "# Exec=comment\n"
        "[Other]\nExec=other\n"
        "[Desktop Entry]\n  Name = Pelvanox \nExec=  run %f\r\nEmpty=\n#Icon=x\n"
        "[Desktop Entry Extra]\nIcon=y\n";
    struct Case {
        const char* group;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"Desktop Entry", "Exec", "run %f"},
        {"Desktop Entry", "Name", "Pelvanox "},
        {"Desktop Entry", "Empty", ""},
        {"Desktop Entry", "Icon", std::nullopt},
        {"Other", "Exec", "other"},
        {"Desktop Entry Extra", "Icon", "y"},
        {"Missing", "Exec", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyfile::readKey(text, c.group, c.key), c.value) << c.group << "/" << c.key;
}

TEST(KeyFile, SetKeyReplacesInItsGroupAndKeepsEverythingElse)
{
    // The new line goes directly below the group header, not where the old key stood: "k=old"
    // below the note becomes "k=v" above it.
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"empty file", "", "[G]\nk=v\n"},
        {"group missing", "[A]\nk=a\n", "[A]\nk=a\n\n[G]\nk=v\n"},
        {"key replaced, duplicates dropped", "[G]\n# note\nk=old\nx=1\nk=older\n", "[G]\nk=v\n# note\nx=1\n"},
        {"other groups keep the key", "[A]\nk=a\n[G]\nk=old\n[B]\nk=b\n", "[A]\nk=a\n[G]\nk=v\n[B]\nk=b\n"},
        {"no final line break", "[G]\nx=1", "[G]\nk=v\nx=1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(keyfile::setKey(c.before, "G", "k", "v"), c.after) << c.name;
}

TEST(KeyFile, DropKeyRemovesItEverywhereOrSaysNothingChanged)
{
    // The commented "# t=4" is no key and stays.
    EXPECT_EQ(keyfile::dropKey("[A]\nt=1\nu=2\n[B]\nt=3\n# t=4\n", "t"), "[A]\nu=2\n[B]\n# t=4\n");
    EXPECT_EQ(keyfile::dropKey("[A]\nu=2\n", "t"), std::nullopt);
}

TEST(KeyFile, SplitListTrimsAndSkipsEmptyItems)
{
    EXPECT_EQ(keyfile::splitList(" a.desktop ;;b.desktop;"), (std::vector<std::string>{"a.desktop", "b.desktop"}));
    EXPECT_EQ(keyfile::splitList(""), std::vector<std::string>{});
}
