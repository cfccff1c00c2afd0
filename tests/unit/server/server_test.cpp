/*
 * Tests the server from outside, as a child process answering HTTP on the loopback address, and
 * calls the report line filter directly at the end. A test of a running server creates its own
 * ServerGuard, stops at once if the port is 0, then sends requests and compares the answers with
 * files on disk. The refusal tests run the program to its end instead and look at its exit code
 * and error text. Exit code 1 goes with a configuration, folder or port that cannot be used, 2
 * with a command line that is itself wrong.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

#include "server/document_cipher.h"
#include "server/stand_in_server.h"
#include "server_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kSettingsQuery = "/tarnwick/c.php?os=android&version=100&aid=10048";
constexpr const char* kHintsQuery = "/tarnwick/h.php?os=android&version=100&aid=10048";

// Fetches a document and deciphers it with the development keys; empty text on any failure,
// with the reason added to the test's output.
std::string fetchDocument(const ServerGuard& server, const std::string& pathAndQuery) {
    const plat::HttpResult result = fetch(server.url(pathAndQuery));
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void; after a bad
    // status the body still goes on to be deciphered, and the test reports both reasons.
    EXPECT_EQ(result.status, 200) << result.error;
    EXPECT_EQ(result.body.find_first_of("\r\n"), std::string::npos) << "Base64 without line breaks";
    std::string error;
    const auto plain = porumea::server::decipherDocument(developmentKeys(), result.body, error);
    EXPECT_TRUE(plain) << error;
    return plain.value_or("");
}

TEST(StandInServer, ServesTheDefaultSettingsWithEveryEntryTheGameReads) {
    ServerGuard server(repoPath("server/docs"));
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();

    const std::string plain = fetchDocument(server, kSettingsQuery);
    // The comparison is byte for byte, so padding left behind or a lost final line feed would fail
    // here.
    EXPECT_EQ(plain, readFile(repoPath("server/docs/settings.xml")));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(plain.c_str())) << plain;

    // Names are collected from the whole document, whatever the nesting; the loop below checks
    // only that they are present, not their values.
    std::set<std::string> names;
    for (const pugi::xpath_node& conf : doc.select_nodes("//conf")) names.insert(conf.node().attribute("name").value());
    for (const char* name : {"adenable", "自社広告表示", "広告報酬Zorp比率", "広告とボタンの余白", "ジョイント待ち",
                             "レビューURL", "バグ報告アドレス"})
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_STREQ(doc.select_node("//conf[@name='ジョイント待ち']").node().attribute("value").value(), "1");

    // Every slot the app creates draws a provider every time: its rates add up to 100.
    for (const char* slot : {"フッター", "フッターアップ", "レクタングル", "起動後インターステシャル", "ヒント動画",
                             "インセンティブ広告"}) {
        const pugi::xml_node waku = doc.select_node(("//waku[@name='" + std::string(slot) + "']").c_str()).node();
        // Without this stop a missing slot would go on as a null node and show up only as a sum of
        // 0.
        ASSERT_TRUE(waku) << slot;
        int rates = 0;
        // The leading dot keeps the search inside this slot; \"//asp\" would add up the rates of
        // the whole document. An entry without a rate counts as 0, so rates of 60 and 40 pass
        // while 60 and a missing one do not.
        for (const pugi::xpath_node& asp : waku.select_nodes(".//asp")) rates += asp.node().attribute("rate").as_int();
        EXPECT_EQ(rates, 100) << slot;
    }
}

TEST(StandInServer, ServesTheDefaultHintsWithThreeLevelsForTheTestStage) {
    ServerGuard server(repoPath("server/docs"));
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();

    pugi::xml_document doc;
    const std::string plain = fetchDocument(server, kHintsQuery);
    ASSERT_TRUE(doc.load_string(plain.c_str())) << plain;
    for (const char* id : {"9001", "9002", "9003"}) {
        const pugi::xml_node hint = doc.select_node(("//ヒント[@項目='" + std::string(id) + "']").c_str()).node();
        ASSERT_TRUE(hint) << id;
        // pugixml gives an empty string for an attribute that is absent, so this catches a missing
        // level as well as a blank one.
        for (const char* level : {"ヒント1", "ヒント2", "ヒント3"}) EXPECT_STRNE(hint.attribute(level).value(), "");
    }
}

// One server runs through the whole test while its folder goes from empty to a first and then a
// second settings file; a copy kept from startup or from an earlier request would fail.
TEST(StandInServer, ReadsTheDocumentsAtEachRequest) {
    TempDir docs;
    ServerGuard server(docs.path().string());
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();

    // Missing documents are an error answer, not the end of the server.
    EXPECT_EQ(fetch(server.url(kSettingsQuery)).status, 503);
    EXPECT_EQ(fetch(server.url(kHintsQuery)).status, 503);

    const std::string first = "<settings><conf name=\"adenable\" value=\"off\"/></settings>";
    writeFile(docs.file("settings.xml"), first);
    EXPECT_EQ(fetchDocument(server, kSettingsQuery), first);

    // 32 bytes exactly: one block, no padding block added.
    const std::string second = "<settings><conf name=\"ab\"/></s>\n";
    // Guards the figure below: editing the text to another length would make the expected size
    // wrong.
    ASSERT_EQ(second.size(), 32u);
    writeFile(docs.file("settings.xml"), second);
    const plat::HttpResult raw = fetch(server.url(kSettingsQuery));
    // 32 bytes make 11 groups of three, the last one incomplete, and 11 times 4 characters is 44.
    // An added padding block would make 64 bytes and 88 characters.
    EXPECT_EQ(raw.body.size(), 44u) << "one 32-byte block in Base64";
    EXPECT_EQ(fetchDocument(server, kSettingsQuery), second);
}

TEST(StandInServer, AppendsEachReportAsOneLineInOrder) {
    // Declared before the guard, so it is destroyed after it: the server has ended by the time its
    // log folder is removed.
    TempDir dir;
    const std::string log = dir.file("reports.log");
    ServerGuard server(repoPath("server/docs"), log);
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();

    const std::string reports[] = {
        "/tarnwick/i.php?os=android&version=100&aid=10048&u=0123456789abcdef0123456789abcdef",
        "/tarnwick/stage.php?os=android&version=100&aid=10048&u=0123456789abcdef0123456789abcdef&last_clear_stage=3",
        "/tarnwick/stage.php?os=android&version=100&aid=10048&u=x&last_clear_stage=-1",
        // Escaped line breaks stay escaped: the log keeps what arrived, one line per report.
        "/tarnwick/i.php?u=a%0D%0Ab",
    };
    std::string expected;
    for (const std::string& report : reports) {
        const plat::HttpResult result = fetch(server.url(report));
        EXPECT_EQ(result.status, 200) << report << ": " << result.error;
        // A line is the path and query exactly as sent plus a line feed, with no time or other
        // prefix.
        expected += report + "\n";
    }
    // Documents and pages are not reports.
    fetch(server.url(kSettingsQuery));
    fetch(server.url("/tarnwick/webview/banner.php?os=android&version=100&aid=10048&param=p"));
    // The whole file is compared, which covers the order and rules out extra lines from the two
    // requests above. The server is still running, so its lines must reach the file without
    // waiting for its exit.
    EXPECT_EQ(readFile(log), expected);
}

TEST(StandInServer, AnswersThePagesAndNotUnknownPaths) {
    ServerGuard server(repoPath("server/docs"));
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();

    for (const char* page : {"/tarnwick/webview/banner.php?os=android&version=100&aid=10048&param=p",
                             "/webview/ourapp/oneapp.php?os=android&version=100&aid=10048&u=x"}) {
        const plat::HttpResult result = fetch(server.url(page));
        EXPECT_EQ(result.status, 200) << page;
        EXPECT_NE(result.body.find("<html>"), std::string::npos) << page;
    }
    // Near misses of the real routes: a prefix alone, a path continued past the name, and names
    // where another character stands in place of the dot, which a pattern with an unescaped dot
    // would accept.
    for (const char* unknown : {"/", "/tarnwick/", "/tarnwick/x.php", "/c.php", "/tarnwick/c.php/more",
                                "/tarnwick/cXphp", "/tarnwick/stage_php",
                                "/webview/ourapp/ourapp.php"})
        EXPECT_EQ(fetch(server.url(unknown)).status, 404) << unknown;
}

TEST(StandInServer, EndsCleanlyOnTerminate) {
    ServerGuard server(repoPath("server/docs"));
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();
    // A child ended by the signal itself would give -1 and one still running nullopt, so 0
    // requires the server to handle SIGTERM and exit by its own path.
    EXPECT_EQ(server.process().terminate(5s), 0);
    // The guard still holds the old port, so the address is well formed; with nobody listening the
    // status stays 0, which fetch turns into exchanged being false.
    EXPECT_FALSE(fetch(server.url(kSettingsQuery), 3s).exchanged);
}

TEST(StandInServer, RefusesATakenPort) {
    ServerGuard first(repoPath("server/docs"));
    ASSERT_NE(first.port(), 0) << first.process().errorOutput();
    // The first guard holds the port during this run. If the second server did start, runToEnd
    // would kill it at its deadline and the exit code would be nullopt, not 1.
    const RunResult second = runToEnd(serverCommand(
        {"--config", developmentConfig(), "--docs", repoPath("server/docs"), "--port", std::to_string(first.port())}));
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("cannot listen on 127.0.0.1:" + std::to_string(first.port())), std::string::npos)
        << second.err;
}

// One failing start: the configuration to write, the arguments to add, and the outcome expected.
struct RefusalCase {
    const char* name;
    const char* config;  // contents of the configuration file; nullptr: no such file
    std::vector<std::string> extra;
    int exitCode;
    // A fragment to be found anywhere in the error output, so the wording around it may change.
    const char* message;
};

TEST(StandInServer, RefusesToStartWithoutSoundArguments) {
    const RefusalCase cases[] = {
        {"no key", "cipher_iv = porumea-dev-iv--fedcba9876543210\n", {}, 1, "cipher_key is not set"},
        {"empty key", "cipher_key =\ncipher_iv = porumea-dev-iv--fedcba9876543210\n", {}, 1, "cipher_key is not set"},
        {"short key", "cipher_key = short\ncipher_iv = porumea-dev-iv--fedcba9876543210\n", {}, 1,
         "cipher_key must be 32 printable ASCII characters"},
        {"no iv", "cipher_key = porumea-dev-key-0123456789abcdef\n", {}, 1, "cipher_iv is not set"},
        {"long iv", "cipher_key = porumea-dev-key-0123456789abcdef\ncipher_iv = porumea-dev-iv--fedcba9876543210x\n",
         {}, 1, "cipher_iv must be 32"},
        {"no file", nullptr, {}, 1, "cannot read the file"},
        {"bad port", "", {"--port", "70000"}, 2, "--port takes a number"},
        {"unknown argument", "", {"--verbose"}, 2, "unknown argument"},
        {"port without value", "", {"--port"}, 2, "--port needs a value"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the configuration written for one case cannot be found by
        // the case that needs the file to be absent.
        TempDir dir;
        const std::string config = dir.file("test.conf");
        if (c.config) writeFile(config, c.config);
        std::vector<std::string> args{"--config", config, "--docs", repoPath("server/docs")};
        // The extra arguments go last, which leaves \"--port\" without a value truly at the end of
        // the command line.
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RunResult run = runToEnd(serverCommand(args));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The refusal has to come before the server announces a port, or ServerGuard would take it
        // for running.
        EXPECT_EQ(run.out.find("listening"), std::string::npos);
    }
}

TEST(StandInServer, RefusesMissingDocsOrConfig) {
    // The folder exists but \"absent\" is never created in it, so the third command line is
    // complete and fails only when the server looks at the folder, hence 1 and not 2.
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--config", developmentConfig()}, 2, "--docs DIR is required"},
        {{"--docs", repoPath("server/docs")}, 2, "--config FILE is required"},
        {{"--config", developmentConfig(), "--docs", dir.file("absent")}, 1, "not a folder"},
    };
    for (const auto& c : cases) {
        const RunResult run = runToEnd(serverCommand(c.args));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Sends a request head and then up to bodyBytes of body (in chunked form when the head says so)
// for as long as the server takes them; returns the status line of the answer.
std::string statusOfRequest(int port, const std::string& head, size_t bodyBytes, bool chunked) {
    // Works on a bare socket because fetch can only send a GET without a body. The caller compares
    // the returned text with a status line, so a failed socket or connection shows up as a
    // mismatch.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "no socket";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        auto send = [fd](const std::string& bytes) {
            // MSG_NOSIGNAL turns writing to a connection the server has closed into an error;
            // otherwise SIGPIPE would end the test program. A short write counts as closed too.
            return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
        };
        bool open = send(head);
        const std::string piece(1 << 20, 'x');
        for (size_t sent = 0; open && sent < bodyBytes; sent += piece.size()) {
            // The last part is cut to what remains: 300 bytes go out as one part of 300, 128 MB as
            // 128 full pieces.
            const std::string part = piece.substr(0, std::min(piece.size(), bodyBytes - sent));
            open = chunked ? send(std::to_string(part.size()) + "\r\n" + part + "\r\n") : send(part);
        }
        if (open && chunked) send("0\r\n\r\n");
        char buf[4096];
        // Runs even when sending was cut short, since the refusal may already be waiting. It ends
        // when the server closes the connection or on an error, and keeps what arrived until then.
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    // With no line break in the answer, find gives npos and the whole text is returned.
    return answer.substr(0, answer.find("\r\n"));
}

// The most memory the process has held, in bytes.
size_t peakMemory(pid_t pid) {
    // Linux reports the peak as a line such as \"VmHWM:  5120 kB\". Past the six characters of the
    // label, stoull skips the blanks and stops at the unit, giving 5120 * 1024 = 5242880 bytes.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
    // Also reached when the process is gone and its status file cannot be read.
    return 0;
}

TEST(StandInServer, RefusesRequestBodiesBeyondItsCapBeforeReadingThem) {
    ServerGuard server(repoPath("server/docs"));
    ASSERT_NE(server.port(), 0) << server.process().errorOutput();
    constexpr size_t kHuge = 128u << 20;
    const struct {
        const char* name;
        const char* method;
        std::string length;  // the Content-Length header's value; empty: chunked
        size_t bodyBytes;
        const char* status;
    } cases[] = {
        {"a few hundred bytes", "POST", "300", 300, "HTTP/1.1 404 Not Found"},
        {"one byte over the cap", "POST", std::to_string(16 * 1024 + 1), 16 * 1024 + 1, "HTTP/1.1 413 Payload Too Large"},
        {"128 MB", "POST", std::to_string(kHuge), kHuge, "HTTP/1.1 413 Payload Too Large"},
        {"128 MB on a GET", "GET", std::to_string(kHuge), kHuge, "HTTP/1.1 413 Payload Too Large"},
        {"128 MB in chunks", "POST", "", kHuge, "HTTP/1.1 413 Payload Too Large"},
    };
    size_t before = 0;
    for (const auto& c : cases) {
        // The baseline is taken before the first request, so the growth over all the cases is
        // measured against an idle server.
        if (before == 0) before = peakMemory(server.process().pid());
        const bool chunked = c.length.empty();
        // \"Connection: close\" matters to statusOfRequest, which reads until the server closes.
        const std::string head = std::string(c.method) + " /tarnwick/i.php?u=x HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                 (chunked ? "Transfer-Encoding: chunked" : "Content-Length: " + c.length) +
                                 "\r\nConnection: close\r\n\r\n";
        EXPECT_EQ(statusOfRequest(server.port(), head, c.bodyBytes, chunked), c.status) << c.name;
    }
    // The limit is a quarter of one large body, so holding even one of them in full would exceed
    // it. Had the server died, its peak would read as 0 and the unsigned difference would wrap to
    // a huge number, failing as well.
    EXPECT_LT(peakMemory(server.process().pid()) - before, 32u << 20) << "the bodies were read into memory";
    // The same path answers a GET with 200, so the 404 for the small POST came from the method,
    // and the server has survived the refused bodies.
    EXPECT_EQ(fetch(server.url("/tarnwick/i.php?u=after")).status, 200);
}

TEST(ReportLine, DropsControlCharactersAndKeepsTheRest) {
    // Carriage return, line feed, tab and DEL vanish without a replacement, so a report cannot
    // break into two log lines.
    EXPECT_EQ(porumea::server::reportLine("/tarnwick/i.php?u=a\r\nb\tc\x7f"), "/tarnwick/i.php?u=abc");
    // The bytes of non-ASCII UTF-8 text are above 0x7f and negative in a signed char, so a plain
    // \"less than space\" test would drop them; %20 must stay undecoded.
    EXPECT_EQ(porumea::server::reportLine("/tarnwick/i.php?場所=部屋%20"), "/tarnwick/i.php?場所=部屋%20");
}

}  // namespace
