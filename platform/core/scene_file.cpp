/*
 * Reads the indented text of a scene file into a tree of node and component descriptions.
 * parseSceneFile loads the file and passes its text to parseSceneText, while parseSceneHeader
 * reads only as far as the first statement; both rely on Parser to split lines, check the indent
 * and collect errors. Nesting follows the indent through a stack of open nodes. Parsing goes on
 * after an error to report more at once, but a result carries a scene only when there was no error
 * at all.
 */
#include "platform/core/scene_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace plat {

// Quotes may open in the middle of a word, so text="a b" is the single word text=a b, and a pair
// of quotes alone gives an empty word, which is why callers test names for being empty. On failure
// out keeps the words before the faulty one.
bool splitWords(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            char c = line[i];
            if (c == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            // Escapes count only inside quotes: \n becomes a line break, and a backslash before
            // another character gives that character, so \" is a quote that does not close the
            // word.
            if (quoted && c == '\\' && i + 1 < line.size()) {
                char n = line[i + 1];
                word += n == 'n' ? '\n' : n;
                i += 2;
                continue;
            }
            word += c;
            ++i;
        }
        if (quoted) {
            error = "unterminated quote";
            return false;
        }
        out.push_back(std::move(word));
    }
    return true;
}

namespace {

bool toFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must fill the whole word: "12px" stops at "p" and is refused, and so is an empty
    // word.
    return ec == std::errc() && p == s.data() + s.size();
}

struct Parser {
    std::string file;
    std::vector<std::string> errors;
    void err(int line, const std::string& m) { errors.push_back(file + ":" + std::to_string(line) + ": " + m); }

    // On failure r may be partly filled, so the caller uses it only when the result is true.
    bool parseRect(const std::vector<std::string>& w, int line, Rect& r) {
        if (w.size() >= 2 && w[1] == "stretch") {
            r.stretch = true;
            if (w.size() == 4) {
                if (!toFloat(w[2], r.w) || !toFloat(w[3], r.h)) {
                    err(line, "rect stretch takes two numbers");
                    return false;
                }
            } else if (w.size() != 2) {
                err(line, "rect stretch takes nothing or two numbers");
                return false;
            }
            return true;
        }
        if (w.size() != 5) {
            err(line, "rect takes x y w h, or stretch");
            return false;
        }
        if (!toFloat(w[1], r.x) || !toFloat(w[2], r.y) || !toFloat(w[3], r.w) || !toFloat(w[4], r.h)) {
            err(line, "rect values must be numbers");
            return false;
        }
        return true;
    }

    // The words of a line and its indent; false for a blank line, a comment, or a line that is
    // wrong in itself (reported).
    bool statement(std::string& raw, int lineNo, std::vector<std::string>& w, int& ind) {
        // The files are opened in binary mode and getline removes only the line feed, so the
        // carriage return of a Windows line end is taken off here.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t indent = 0;
        while (indent < raw.size() && raw[indent] == ' ') ++indent;
        if (indent < raw.size() && raw[indent] == '\t') {
            err(lineNo, "tabs are not allowed for indentation");
            return false;
        }
        // A comment is known by the first character after the indent; a # further on is part of a
        // word.
        if (indent >= raw.size() || raw[indent] == '#') return false;
        std::string error;
        if (!splitWords(raw, w, error)) {
            err(lineNo, error);
            return false;
        }
        if (w.empty()) return false;
        if (indent % 2 != 0) {
            err(lineNo, "indentation must be a multiple of two spaces");
            return false;
        }
        ind = static_cast<int>(indent);
        return true;
    }

    // The "scene PATH build=N layout=x,y,w,h" line.
    void header(const std::vector<std::string>& w, int lineNo, SceneDesc& scene) {
        if (w.size() < 2 || w[1].empty()) {
            err(lineNo, "'scene' needs the scene's path");
            return;
        }
        scene.path = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            auto eq = w[i].find('=');
            // Without an equals sign the whole word becomes the key and the value is empty, so a
            // bare "build" fails as a number and other bare words as unknown attributes.
            std::string k = w[i].substr(0, eq), v = eq == std::string::npos ? "" : w[i].substr(eq + 1);
            if (k == "build") {
                int b = 0;
                auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), b);
                // "3x" is refused because the reading stops before the end, "-1" because build
                // numbers start at 0; -1 stays free to mean a scene without one.
                if (ec != std::errc() || ptr != v.data() + v.size() || b < 0) err(lineNo, "build must be a whole number");
                else scene.build = b;
            } else if (k == "layout") {
                float f[4];
                std::istringstream ls(v);
                std::string part;
                int n = 0;
                while (n < 4 && std::getline(ls, part, ',') && toFloat(part, f[n])) ++n;
                // n counts the parts read as numbers: "0,0,640" stops at 3. At four the loop ends
                // before reading further, so a part that can still be read here is a fifth.
                if (n != 4 || std::getline(ls, part, ',')) err(lineNo, "layout must be x,y,w,h");
                else scene.layout = {f[0], f[1], f[2], f[3]};
            } else {
                err(lineNo, "unknown scene attribute '" + k + "'");
            }
        }
    }
};

}  // namespace

ParseResult parseSceneText(const std::string& text, const std::string& file) {
    Parser p{file, {}};
    auto scene = std::make_shared<SceneDesc>();
    scene->file = file;
    // Open nodes with the indent of their line. A push into a children vector only moves
    // earlier siblings, which are closed by then, never an open ancestor.
    std::vector<std::pair<int, NodeDesc*>> stack;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool haveHeader = false;
    std::vector<std::string> w;
    while (std::getline(in, raw)) {
        ++lineNo;
        int ind = 0;
        if (!p.statement(raw, lineNo, w, ind)) continue;
        if (w[0] == "scene") {
            if (haveHeader || ind != 0) {
                p.err(lineNo, "'scene' must be the first statement, once, unindented");
                continue;
            }
            haveHeader = true;
            p.header(w, lineNo, *scene);
            continue;
        }
        if (!haveHeader) {
            p.err(lineNo, "the file must begin with 'scene PATH'");
            // Set although the header is missing, so that this is reported once and not for each
            // following line or again at the end.
            haveHeader = true;
        }
        if (w[0] == "look") {
            if (ind != 0) {
                p.err(lineNo, "'look' stands unindented, outside every node");
                continue;
            }
            // An equals sign in the second word means the path was left out and a field stands in
            // its place.
            if (w.size() < 3 || w[1].empty() || w[1].find('=') != std::string::npos) {
                p.err(lineNo, "'look' needs a picture path and at least one of caption, icon, mark, color");
                continue;
            }
            Fields f(file + ":" + std::to_string(lineNo));
            bool ok = true;
            for (size_t i = 2; i < w.size(); ++i) {
                auto eq = w[i].find('=');
                if (eq == std::string::npos || eq == 0) {
                    p.err(lineNo, "expected key=value, got '" + w[i] + "'");
                    ok = false;
                    continue;
                }
                f.add(w[i].substr(0, eq), w[i].substr(eq + 1));
            }
            LookDesc l{w[1], readAppearance(f), lineNo};
            for (const auto& e : f.errors()) p.errors.push_back(e);
            // Valid only after readAppearance has taken the fields it knows; what is left unread
            // is an unknown one.
            for (const auto& k : f.unread()) p.err(lineNo, "unknown look field '" + k + "'");
            if (ok && f.errors().empty() && f.unread().empty()) scene->looks.push_back(std::move(l));
            // A look ends the nodes above it, so an indented line that follows is reported instead
            // of joining one of them.
            stack.clear();
            continue;
        }
        // Close nodes that this line is not inside of.
        while (!stack.empty() && stack.back().first >= ind) stack.pop_back();
        // With nodes open at 0, 2 and 4, a line at indent 2 has closed those at 4 and 2, leaving
        // the one at 0, whose children stand at exactly 2.
        if (w[0] == "node") {
            if (w.size() < 2 || w[1].empty()) {
                p.err(lineNo, "'node' needs a name");
                continue;
            }
            NodeDesc d;
            d.name = w[1];
            d.line = lineNo;
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "inactive") d.active = false;
                else p.err(lineNo, "unknown node flag '" + w[i] + "'");
            }
            NodeDesc* added = nullptr;
            if (stack.empty()) {
                if (ind != 0) {
                    p.err(lineNo, "a top-level node must not be indented");
                    // A refused node is not put on the stack, so the lines meant for it can be
                    // reported as misplaced too.
                    continue;
                }
                scene->roots.push_back(std::move(d));
                // Taken from the vector, as d has been moved from. The stack is empty here, so no
                // pointer is left dangling when roots grows.
                added = &scene->roots.back();
            } else {
                if (ind != stack.back().first + 2) {
                    p.err(lineNo, "a child node is indented two spaces deeper than its parent");
                    continue;
                }
                stack.back().second->children.push_back(std::move(d));
                added = &stack.back().second->children.back();
            }
            stack.push_back({ind, added});
            continue;
        }
        // Components and rects are not put on the stack, so nothing can be nested in them: below a
        // node at 0, a line at 4 is an error even right after a component at 2.
        if (stack.empty() || ind != stack.back().first + 2) {
            p.err(lineNo, "'" + w[0] + "' must stand two spaces inside a node");
            continue;
        }
        NodeDesc& owner = *stack.back().second;
        if (w[0] == "rect") {
            Rect r;
            if (p.parseRect(w, lineNo, r)) {
                if (owner.rect) p.err(lineNo, "a node has one rect");
                owner.rect = r;
            }
            continue;
        }
        // Any other word is taken as a component type. Whether it exists is found out only when
        // the scene is built.
        ComponentDesc c;
        c.type = w[0];
        c.line = lineNo;
        bool ok = true;
        for (size_t i = 1; i < w.size(); ++i) {
            auto eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                p.err(lineNo, "expected key=value, got '" + w[i] + "'");
                ok = false;
                continue;
            }
            // Split at the first equals sign, so the value may hold more of them: text=a=b gives
            // the key "text" and the value "a=b".
            std::string key = w[i].substr(0, eq);
            for (auto& f : c.fields)
                if (f.first == key) {
                    p.err(lineNo, "field '" + key + "' given twice");
                    ok = false;
                }
            c.fields.push_back({key, w[i].substr(eq + 1)});
        }
        if (ok) owner.components.push_back(std::move(c));
    }
    if (!haveHeader) p.err(lineNo ? lineNo : 1, "the file must begin with 'scene PATH'");
    ParseResult r;
    r.errors = std::move(p.errors);
    if (r.errors.empty()) r.scene = scene;
    return r;
}

// Judges the first statement only, so a scene can be known by path and build number without
// reading its nodes. A malformed line before it is reported and passed over, but its error still
// leaves the result without a scene.
ParseResult parseSceneHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return ParseResult{nullptr, {file + ":0: cannot open the file"}};
    Parser p{file, {}};
    auto scene = std::make_shared<SceneDesc>();
    scene->file = file;
    std::string raw;
    std::vector<std::string> w;
    int lineNo = 0;
    bool found = false;
    while (!found && std::getline(in, raw)) {
        int ind = 0;
        if (!p.statement(raw, ++lineNo, w, ind)) continue;
        found = true;
        if (w[0] != "scene") p.err(lineNo, "the file must begin with 'scene PATH'");
        else if (ind != 0) p.err(lineNo, "'scene' must be the first statement, once, unindented");
        else p.header(w, lineNo, *scene);
    }
    if (!found) p.err(lineNo ? lineNo : 1, "the file must begin with 'scene PATH'");
    ParseResult r;
    r.errors = std::move(p.errors);
    if (r.errors.empty()) r.scene = scene;
    return r;
}

ParseResult parseSceneFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return ParseResult{nullptr, {file + ":0: cannot open the file"}};
    std::stringstream ss;
    // An empty file gives an empty text, which parseSceneText then reports as lacking its header.
    ss << in.rdbuf();
    return parseSceneText(ss.str(), file);
}

}  // namespace plat
