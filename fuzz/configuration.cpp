// The configuration file and the command line. The file reader is checked against a plain
// model of its format, and an accepted command line printed in the --name=value form parses to
// the same options.
#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_check.h"
#include "platform/codec/config.h"

namespace {

// Strips only spaces and tabs; a carriage return stays. The result points into the caller's text.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Spelled out as ASCII ranges, so the locale has no say and bytes of multi-byte characters are
// refused.
bool keyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

// The lines of the file as the format describes them: the entries, later lines winning, and the
// number of lines that are neither entries nor blank nor comments.
struct Model {
    std::map<std::string, std::string> entries;
    size_t bad = 0;
};

// Reads the text line by line without using plat::Config, so that a mistake in the parser is not
// repeated in the expected result.
Model model(std::string_view text) {
    Model m;
    // Only a byte order mark at the very start is dropped; left in, it would make the first key
    // invalid.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        // The last line may lack a newline; begin then ends up past the size and the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        // Done before trimming, because trimmed() would stop at the carriage return and keep the
        // blanks before it.
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trimmed(line);
        // A # starts a comment only at the front of a line: "a=1 # x" holds the value "1 # x".
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        // A line without = gets an empty key and so counts as bad, just like "=x".
        const std::string_view key = eq == std::string_view::npos ? "" : trimmed(line.substr(0, eq));
        bool good = !key.empty();
        for (char c : key) good = good && keyChar(c);
        if (!good) {
            ++m.bad;
            continue;
        }
        // Splits at the first =, so "a=b=c" gives a the value "b=c". Assignment lets a later line
        // replace an earlier one.
        m.entries[std::string(key)] = std::string(trimmed(line.substr(eq + 1)));
    }
    return m;
}

void checkConfig(std::string_view text) {
    std::vector<std::string> errors;
    const plat::Config config = plat::Config::parse(text, "fuzz.conf", errors);
    const Model m = model(text);
    FUZZ_CHECK(errors.size() == m.bad, "one error for each line that is not an entry, a comment or blank");
    for (const auto& e : errors) FUZZ_CHECK(e.starts_with("fuzz.conf:"), "an error names its file and line");
    for (const auto& [key, value] : m.entries) {
        FUZZ_CHECK(config.get(key) == value, "every entry holds the value of its last line");
        std::vector<std::string> problems;
        const int n = config.getInt(key, 7, &problems);
        // Leading zeros are exempt because they do not print back: "007" reads as 7. Whenever a
        // problem is reported, the result must be the fallback 7.
        FUZZ_CHECK(problems.empty() ? std::to_string(n) == value || value.starts_with('0') || value.starts_with("-0")
                                    : n == 7,
                   "an integer setting reads as its number or as the fallback with a report");
        problems.clear();
        const bool flag = value == "true" || value == "false";
        const bool b = config.getBool(key, true, &problems);
        // The fallback is true, so "yes" must give true with a report, and only "false" may give
        // false.
        FUZZ_CHECK(problems.empty() == flag && b == (flag ? value == "true" : true),
                   "a flag reads as true, false or the fallback with a report");

        // A fresh configuration, so the value read back can only come from the override. The key
        // holds no =, so the joined text splits where it was joined.
        plat::Config overridden;
        FUZZ_CHECK(overridden.applyOverride(key + "=" + value), "an entry given as --set is taken");
        FUZZ_CHECK(overridden.get(key) == value, "an entry given as --set reads back");
    }
}

// Joins name and value in one argument, so a value that begins with dashes cannot be taken for an
// option. An option set to empty text still prints, as "--data=", which keeps it apart from one
// never given.
std::vector<std::string> print(const porumea::Options& o) {
    std::vector<std::string> args;
    auto add = [&](const char* name, const std::optional<std::string>& v) {
        if (v) args.push_back(std::string(name) + "=" + *v);
    };
    add("--config", o.configFile);
    add("--data", o.dataDir);
    for (const auto& s : o.sets) args.push_back("--set=" + s);
    if (o.headless) args.push_back("--headless");
    add("--script", o.script);
    for (const auto& d : o.sceneDirs) args.push_back("--scenes=" + d);
    add("--assets", o.assetsDir);
    add("--root", o.root);
    if (o.help) args.push_back("--help");
    return args;
}

// Covers each field that print() writes; a new option has to be added to both, or the round trip
// will not test it.
bool same(const porumea::Options& a, const porumea::Options& b) {
    return a.configFile == b.configFile && a.dataDir == b.dataDir && a.sets == b.sets && a.headless == b.headless &&
           a.script == b.script && a.sceneDirs == b.sceneDirs && a.assetsDir == b.assetsDir && a.root == b.root &&
           a.help == b.help;
}

void checkOptions(std::string_view data) {
    std::vector<std::string> args;
    // Zero bytes separate the arguments, so an argument may hold spaces or be empty.
    for (std::string_view piece : porumea::fuzz::piecesAtZero(data)) args.emplace_back(piece);
    const porumea::ParsedOptions parsed = porumea::parseOptions(args);
    // A refused command line has no options to print back, so the properties end here.
    if (!parsed.error.empty()) return;
    for (const auto& s : parsed.options.sets) {
        const size_t eq = s.find('=');
        FUZZ_CHECK(eq != std::string::npos && eq > 0, "a --set holds key=value");
    }
    const porumea::ParsedOptions again = porumea::parseOptions(print(parsed.options));
    FUZZ_CHECK(again.error.empty(), "a printed command line parses");
    FUZZ_CHECK(same(parsed.options, again.options), "a printed command line reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Both checks read the same bytes, so one folder of seeds serves both formats.
    checkConfig(input);
    checkOptions(input);
    return 0;
}
