/*
 * Checks how the type application/x-txd is tied to a program by running the association calls
 * against throwaway data and config folders. A test plants files with put, calls write, remove or
 * readOpenCommand on the TempHome's locations, and then reads the resulting desktop entry, MIME
 * package, icon and mimeapps.list back as plain text. No state is shared between tests, since each
 * one that touches files builds its own TempHome. The last two tests go further and let xdg-mime
 * and gio work on the same folders through runCapture, which points them there by environment
 * variables; they are skipped where the tool is not installed.
 */
#include "platform/association.h"
#include "platform/errors.h"
#include "tests/support/txd_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pelvanox;
namespace assoc = pelvanox::association;
namespace fs = std::filesystem;

namespace {

// Two separate roots under one temporary directory, in the roles of XDG_DATA_HOME and
// XDG_CONFIG_HOME. The constructor only composes the paths and creates neither folder, so a test
// starts from the state of a user who has nothing stored. The member dir_ is declared after where,
// yet it is ready when the constructor body asks for its path, because members are initialised
// before the body runs.
class TempHome {
public:
    TempHome()
    {
        where.dataHome = dir_.path() + "/data";
        where.configHome = dir_.path() + "/config";
    }
    std::string data(const std::string& rel) const { return where.dataHome + "/" + rel; }
    std::string config(const std::string& rel) const { return where.configHome + "/" + rel; }

    assoc::Locations where;

private:
    test::TempDir dir_;
};

// A file that cannot be opened reads as an empty string, the same as an empty file. Checks that
// need to know whether the file is there use exists instead.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content if the file is already there. The stream is a temporary, so it is
// flushed and closed at the end of its statement and the text is on disk when put returns.
void put(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Uses lstat so that a symbolic link counts as present even when its target is gone; stat would
// report such a link as missing.
bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A PNG header of a 48 x 48 picture; the association stores the bytes as they are.
std::vector<uint8_t> iconBytes()
{
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
            0,    0,   0,   48,  0,    0,    0,    48,   8, 6, 0, 0,  0,   7,   7,   7};
}

// These three paths are relative to the data home, so they go through TempHome::data before use.
const std::string kIcon = "icons/hicolor/48x48/mimetypes/application-x-txd.png";
const std::string kPackage = "mime/packages/pelvanox-txd.xml";
const std::string kEntry = "applications/pelvanox-txd.desktop";

// Runs argv with extra environment variables; returns its standard output.
std::string runCapture(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    // mkstemp replaces the six X in place, so from the next line on outPath holds the real name,
    // which the read and the unlink below depend on.
    std::string outPath = (fs::temp_directory_path() / "pelvanox-assoc-out-XXXXXX").string();
    int fd = ::mkstemp(outPath.data());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; the child's error messages still appear among those of
    // the test run.
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The caller's variables go in first, then the inherited ones whose names the caller did not
    // set. With "XDG_DATA_HOME=/tmp/x" in env, an inherited "XDG_DATA_HOME=/home/u/data" is
    // dropped, because both are compared only up to the '='. Without this the child would get the
    // name twice, and which one wins would be up to the child.
    std::vector<std::string> envText = env;
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        bool overridden = false;
        for (const auto& mine : env) overridden |= var.substr(0, var.find('=')) == mine.substr(0, mine.find('='));
        // A desktop named by the session would send xdg-mime to that desktop's own tool.
        for (const char* name : {"XDG_CURRENT_DESKTOP=", "DESKTOP_SESSION=", "KDE_FULL_SESSION=", "GNOME_DESKTOP_SESSION_ID="})
            overridden |= var.rfind(name, 0) == 0;
        if (!overridden) envText.push_back(var);
    }
    // The pointers are taken only now that envText has its final size: a push_back that
    // reallocates would move the strings and leave earlier pointers dangling.
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    // posix_spawnp returns an error number directly instead of setting errno. When it is not zero
    // there is no child to wait for, and the result stays empty.
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fd);
    std::string out;
    if (rc == 0) {
        int status;
        ::waitpid(pid, &status, 0);
        // Read after waitpid, so the child has ended and its output is complete. The exit status
        // is not looked at; callers judge by the text alone.
        out = slurp(outPath);
    }
    ::unlink(outPath.c_str());
    return out;
}

// Looks in three fixed folders and not in PATH, and asks for execute permission, so a file that is
// there but cannot be run does not count.
bool toolInstalled(const std::string& name)
{
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (::access((std::string(dir) + name).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

// The path is put in double quotes, and inside them a double quote, backquote, dollar sign or
// backslash gets a backslash before it. A percent sign is doubled instead, because a single one
// starts a field code: "/100%/p%f" becomes "/100%%/p%%f", which keeps the path's own "%f" apart
// from the appended %f that stands for the opened file. A single quote needs nothing within double
// quotes.
TEST(Association, OpenCommandQuotesByDesktopEntryRules)
{
    struct Case {
        const char* path;
        const char* command;
    } cases[] = {
        {"/usr/bin/pelvanox", R"("/usr/bin/pelvanox" %f)"},
        {"/opt/my tools/pelvanox", R"("/opt/my tools/pelvanox" %f)"},
        {R"(/a"b/p)", R"("/a\"b/p" %f)"},
        {"/a`id`/p", R"("/a\`id\`/p" %f)"},
        {"/$HOME/p", R"("/\$HOME/p" %f)"},
        {R"(/a\b/p)", R"("/a\\b/p" %f)"},
        {"/100%/p%f", R"("/100%%/p%%f" %f)"},
        {"/it's/p", R"("/it's/p" %f)"},
    };
    for (const auto& c : cases) EXPECT_EQ(assoc::openCommand(c.path), c.command) << c.path;
}

TEST(Association, NothingStoredReadsError)
{
    TempHome home;
    // Having no association is an ordinary answer, given as the text "error" and not as an
    // exception, even though neither folder exists yet.
    EXPECT_EQ(assoc::readOpenCommand(home.where), "error");
}

TEST(Association, TickWritesEveryPieceAndReadsBack)
{
    TempHome home;
    // The list already holds a default and an added association for other types, so the checks
    // below can show that write edits the file and does not replace it.
    put(home.config("mimeapps.list"),
        "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\nimage/png=viewer.desktop;\n");

    assoc::write(home.where, "/usr/bin/pelvanox", iconBytes());

    EXPECT_EQ(assoc::readOpenCommand(home.where), assoc::openCommand("/usr/bin/pelvanox"));
    const std::string package = slurp(home.data(kPackage));
    EXPECT_NE(package.find(R"(<mime-type type="application/x-txd">)"), std::string::npos);
    EXPECT_NE(package.find(R"(<glob pattern="*.txd"/>)"), std::string::npos);
    EXPECT_NE(package.find("<comment>grand theft auto 3 image directory</comment>"), std::string::npos);
    EXPECT_NE(package.find(R"(<icon name="application-x-txd"/>)"), std::string::npos);
    const auto icon = iconBytes();
    EXPECT_EQ(slurp(home.data(kIcon)), std::string(icon.begin(), icon.end()));
    const std::string entry = slurp(home.data(kEntry));
    // The line breaks on both sides make this match the complete line, so extra text before or
    // after the command would fail the test.
    EXPECT_NE(entry.find("\nExec=\"/usr/bin/pelvanox\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=application/x-txd;\n"), std::string::npos);

    const std::string list = slurp(home.config("mimeapps.list"));
    EXPECT_NE(list.find("application/x-txd=pelvanox-txd.desktop\n"), std::string::npos);
    EXPECT_NE(list.find("text/plain=editor.desktop\n"), std::string::npos);
    // Heading and entry are matched as one piece, which also shows that the new default line did
    // not land in this section.
    EXPECT_NE(list.find("[Added Associations]\nimage/png=viewer.desktop;\n"), std::string::npos);

    // Ticking again rewrites the pieces without piling up default lines.
    assoc::write(home.where, "/usr/bin/pelvanox", iconBytes());
    const std::string again = slurp(home.config("mimeapps.list"));
    // First and last match at the same offset mean there is no second line for the type.
    EXPECT_EQ(again.find("application/x-txd="), again.rfind("application/x-txd="));
}

TEST(Association, PathWithSpacesAndQuotesRoundTrips)
{
    TempHome home;
    // One path with a space, double quotes, a dollar sign, a backslash and a percent sign, so that
    // the quoting rules have to work together.
    const std::string program = R"(/home/u/my "best" tools/$bin\pelvanox 100%)";
    assoc::write(home.where, program, iconBytes());

    // Two layers of escaping are involved and reading undoes only the outer one. For "$bin" the
    // command holds "\$bin" and the file "\\$bin"; for the single backslash of the path the
    // command holds two and the file four. What comes back must equal the command, still quoted.
    EXPECT_EQ(assoc::readOpenCommand(home.where), assoc::openCommand(program));
    // In the file, the key-file escaping doubles the backslashes of the quoting once more.
    EXPECT_NE(slurp(home.data(kEntry)).find(R"(Exec="/home/u/my \\"best\\" tools/\\$bin\\\\pelvanox 100%%" %f)"),
              std::string::npos);
    // The same program in another folder is not the stored one.
    EXPECT_NE(assoc::readOpenCommand(home.where), assoc::openCommand("/home/u/pelvanox"));
}

TEST(Association, ReadFollowsTheDefaultApplication)
{
    TempHome home;
    assoc::write(home.where, "/usr/bin/pelvanox", iconBytes());

    // Another program took the default: its command is read, which is not ours.
    put(home.data("applications/other.desktop"), "[Desktop Entry]\nExec=other %f\nMimeType=application/x-txd;\n");
    // The value ends in a semicolon, as in a list of several programs. Getting "other %f" back
    // shows that the separator is not taken as part of the desktop file's name.
    put(home.config("mimeapps.list"), "[Default Applications]\napplication/x-txd=other.desktop;\n");
    EXPECT_EQ(assoc::readOpenCommand(home.where), "other %f");

    // A default whose desktop file is gone counts as no association.
    put(home.config("mimeapps.list"), "[Default Applications]\napplication/x-txd=gone.desktop\n");
    // The entry that write stored still exists and still names the type, but reading does not fall
    // back to it: the default line alone decides which entry is read.
    EXPECT_EQ(assoc::readOpenCommand(home.where), "error");
}

TEST(Association, UnreadablePieceIsAnError)
{
    TempHome home;
    // A folder in the place of the list exists but cannot be read as a file. That has to surface
    // as an exception, because the text "error" would claim that nothing is stored.
    fs::create_directories(home.config("mimeapps.list"));
    EXPECT_THROW(assoc::readOpenCommand(home.where), InOutError);
}

// Removal goes by the type and not by who wrote the piece. A file that serves just this type is
// deleted, while a file that also serves other types only loses the part about this one.
TEST(Association, UntickRemovesEveryPieceAlsoOtherPrograms)
{
    TempHome home;
    assoc::write(home.where, "/usr/bin/pelvanox", iconBytes());
    // Pieces another program wrote for the type.
    put(home.data("applications/othertxd.desktop"), "[Desktop Entry]\nName=Other\nExec=other %f\nMimeType=application/x-txd;\n");
    // The type stands in the middle of three, so cutting it out must leave exactly one semicolon
    // between its neighbours.
    put(home.data("applications/viewer.desktop"),
        "[Desktop Entry]\nName=Viewer\nExec=viewer %f\nMimeType=image/png;application/x-txd;image/bmp;\n");
    // Two types share this package, so only the first mime-type element may go and the file has to
    // stay.
    put(home.data("mime/packages/other.xml"),
        "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-txd\">\n    <glob pattern=\"*.TXD\"/>\n  </mime-type>\n"
        "  <mime-type type=\"application/x-dff\">\n    <glob pattern=\"*.dff\"/>\n  </mime-type>\n</mime-info>\n");
    // Single quotes and a one-line layout, so finding the type cannot rest on the form that write
    // itself produces. With its one type gone nothing is left, and the file is expected to
    // disappear.
    put(home.data("mime/packages/only-txd.xml"),
        "<mime-info><mime-type type='application/x-txd'><glob pattern='*.txd'/></mime-type></mime-info>\n");
    put(home.data("icons/hicolor/scalable/mimetypes/application-x-txd.svg"), "<svg/>");
    // slurp runs before put truncates the file, since arguments are evaluated before the call. The
    // default line from write is therefore kept, and the new section follows it.
    put(home.config("mimeapps.list"), slurp(home.config("mimeapps.list")) +
                                          "[Added Associations]\napplication/x-txd=othertxd.desktop;\n"
                                          "text/plain=editor.desktop;\n");
    // Desktops may keep a list of their own, with the desktop's name as a prefix, and such a list
    // has to be cleared of the type as well.
    put(home.config("xfce-mimeapps.list"), "[Default Applications]\napplication/x-txd=othertxd.desktop\n");

    assoc::remove(home.where);

    // The test does not plant mime/application/x-txd.xml itself; it is the kind of file
    // update-mime-database generates from the packages, and it must not outlive them.
    for (const std::string& gone : {kEntry, kPackage, kIcon, std::string("applications/othertxd.desktop"),
                                   std::string("mime/packages/only-txd.xml"),
                                   std::string("icons/hicolor/scalable/mimetypes/application-x-txd.svg"),
                                   std::string("mime/application/x-txd.xml")})
        EXPECT_FALSE(exists(home.data(gone))) << gone;
    EXPECT_EQ(slurp(home.config("mimeapps.list")).find("application/x-txd"), std::string::npos);
    EXPECT_NE(slurp(home.config("mimeapps.list")).find("text/plain=editor.desktop;"), std::string::npos);
    EXPECT_EQ(slurp(home.config("xfce-mimeapps.list")).find("application/x-txd"), std::string::npos);
    // What other programs hold for other types stays.
    const std::string viewer = slurp(home.data("applications/viewer.desktop"));
    EXPECT_NE(viewer.find("\nMimeType=image/png;image/bmp;\n"), std::string::npos) << viewer;
    EXPECT_NE(viewer.find("Exec=viewer %f"), std::string::npos);
    const std::string other = slurp(home.data("mime/packages/other.xml"));
    EXPECT_EQ(other.find("application/x-txd"), std::string::npos) << other;
    EXPECT_NE(other.find(R"(<mime-type type="application/x-dff">)"), std::string::npos) << other;
    EXPECT_EQ(assoc::readOpenCommand(home.where), "error");

    // Nothing left to remove is no error.
    EXPECT_NO_THROW(assoc::remove(home.where));
}

TEST(Association, RemoveWithNothingThereIsSilent)
{
    TempHome home;
    EXPECT_NO_THROW(assoc::remove(home.where));
    // Removing must not leave an empty list behind as a side effect.
    EXPECT_FALSE(exists(home.config("mimeapps.list")));
}

TEST(Association, LinkedMimeappsListStaysALink)
{
    TempHome home;
    put(home.data("dotfiles/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop\n");
    fs::create_directories(home.where.configHome);
    fs::create_symlink(home.data("dotfiles/mimeapps.list"), home.config("mimeapps.list"));

    assoc::write(home.where, "/usr/bin/pelvanox", iconBytes());

    // Saving by a rename onto the link's own name would put a plain file there and leave the file
    // in dotfiles unchanged. The new content has to arrive at the link's target instead.
    EXPECT_TRUE(fs::is_symlink(home.config("mimeapps.list")));
    EXPECT_NE(slurp(home.data("dotfiles/mimeapps.list")).find("application/x-txd=pelvanox-txd.desktop"),
              std::string::npos);
}

// Both obstacles hit the desktop entry. The checks fix the order around it: package and icon are
// in place before the entry is tried, and mimeapps.list is not touched once it has failed, so no
// default can name an entry that was never stored.
TEST(Association, PieceThatCannotBeWrittenThrowsAndEarlierPiecesStay)
{
    struct Case {
        const char* name;
        bool needsPermissions;  // root ignores permission bits
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*block)(const TempHome&);
    } cases[] = {
        {"applications is a file", false,
         [](const TempHome& h) { put(h.data("applications"), "not a folder"); }},
        {"applications is read-only", true,
         [](const TempHome& h) {
             // The folder has to be created before its write permission is taken away. Mode 0555
             // still lets it be listed and entered, but no file can be created in it.
             fs::create_directories(h.data("applications"));
             ::chmod(h.data("applications").c_str(), 0555);
         }},
    };
    for (const auto& c : cases) {
        if (c.needsPermissions && ::geteuid() == 0) continue;
        // A fresh home for each case, so the obstacle of one does not carry over to the next.
        TempHome home;
        c.block(home);
        EXPECT_THROW(assoc::write(home.where, "/usr/bin/pelvanox", iconBytes()), InOutError) << c.name;
        EXPECT_TRUE(exists(home.data(kPackage))) << c.name;
        EXPECT_TRUE(exists(home.data(kIcon))) << c.name;
        EXPECT_FALSE(exists(home.config("mimeapps.list"))) << c.name;
        EXPECT_EQ(assoc::readOpenCommand(home.where), "error") << c.name;
    }
}

TEST(Association, UntickThatCannotRemoveAPieceThrows)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    TempHome home;
    assoc::write(home.where, "/usr/bin/pelvanox", iconBytes());
    ::chmod(home.data("applications").c_str(), 0555);
    // Deleting a file needs write permission on its folder, not on the file, so the desktop entry
    // cannot go. The call reports this, yet the pieces in other folders are gone afterwards.
    EXPECT_THROW(assoc::remove(home.where), InOutError);
    // The other pieces were still removed.
    EXPECT_FALSE(exists(home.data(kPackage)));
    EXPECT_EQ(slurp(home.config("mimeapps.list")).find("application/x-txd"), std::string::npos);
}

TEST(Association, DesktopToolsSeeTheAssociation)
{
    if (!toolInstalled("xdg-mime")) GTEST_SKIP() << "xdg-mime is not installed";
    TempHome home;
    assoc::write(home.where, "/usr/bin/pelvanox", iconBytes());
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + home.where.dataHome,
                                          "XDG_CONFIG_HOME=" + home.where.configHome};

    EXPECT_EQ(runCapture({"xdg-mime", "query", "default", "application/x-txd"}, env), "pelvanox-txd.desktop\n");
    // Without the mimetype tool, xdg-mime asks file(1), which looks at the bytes and not the name.
    if (toolInstalled("update-mime-database") && toolInstalled("mimetype")) {
        // Tools that go by the name do not read the package itself but the database
        // update-mime-database builds from it, hence the two tools this part needs.
        put(home.data("level.txd"), "not looked into: the name decides");
        EXPECT_EQ(runCapture({"xdg-mime", "query", "filetype", home.data("level.txd")}, env),
                  "application/x-txd\n");
    }

    assoc::remove(home.where);
    // Empty output here means that no default is left and not that the tool failed to start, as
    // the same command gave an answer above.
    EXPECT_EQ(runCapture({"xdg-mime", "query", "default", "application/x-txd"}, env), "");
}

TEST(Association, DesktopLaunchStartsTheProgramWithTheFileAsItsOneArgument)
{
    if (!toolInstalled("gio")) GTEST_SKIP() << "gio is not installed";
    // Folder names that a shell, or a careless unquoting, would turn into something else. (GLib's
    // loader checks the program before undoing %%, so a '%' in the path is left out here.)
    const std::string folders[] = {"my tools", R"(say "hi")", "cost $(touch pwned)", R"(back\slash)",
                                   "tick `id` tock", "it's"};
    // Each folder name has to reach the program unchanged. A space left unprotected would split
    // the path in two, and a shell would run what stands in the backquotes or in $( ).
    for (const auto& folder : folders) {
        TempHome home;
        const std::string dir = home.data("programs/" + folder);
        const std::string program = dir + "/pelvanox";
        const std::string record = home.data("args");
        // The script records its own path and then each argument on a line of its own. It writes
        // to a temporary name and renames it, so the wait below cannot see a half-written record.
        put(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$PELVANOX_RECORD.tmp\"\n"
                     "mv \"$PELVANOX_RECORD.tmp\" \"$PELVANOX_RECORD\"\n");
        ::chmod(program.c_str(), 0755);
        assoc::write(home.where, program, iconBytes());
        // The spaces and the semicolon in the file name would show as extra lines in the record if
        // the name were split.
        const std::string file = home.data("a level; rm -rf.txd");
        put(file, "");

        // The captured output is not used. The variables matter here: gio hands its environment on
        // to the program, which finds the path for its record in PELVANOX_RECORD.
        runCapture({"gio", "launch", home.data(kEntry), file},
                   {"XDG_DATA_HOME=" + home.where.dataHome, "XDG_CONFIG_HOME=" + home.where.configHome,
                    "PELVANOX_RECORD=" + record});
        // gio returns once the program is started; the program writes its record and ends.
        for (int i = 0; i < 500 && !exists(record); ++i) ::usleep(10000);

        // The wait ends after 500 pauses of 10 ms, about five seconds. If there is still no
        // record, slurp returns an empty string and this comparison fails with the folder's name.
        EXPECT_EQ(slurp(record), program + "\n" + file + "\n") << folder;
    }
}
