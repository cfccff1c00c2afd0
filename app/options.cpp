/*
 * Reads the command line into Options and settles the root folder. Parsing goes left to right and
 * stops at the first error, with the values read so far still in place, so the error must be
 * checked before the options are used. Paths are taken as given and not looked up on disk.
 */
#include "app/options.h"

namespace porumea {

std::string usage() {
    return "usage: porumea [--config FILE] [--data DIR] [--set key=value]... [--headless] [--script FILE]\n"
           "               [--scenes DIR]... [--assets DIR] [--root DIR]\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions out;
    Options& o = out.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            // Splits at the first equals sign only: --set=a=b becomes the name --set and the value
            // a=b.
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
        }
        // Refuses a value on a plain switch, so --headless=1 is an error and not a way to say yes.
        auto flag = [&]() {
            if (inlineValue) out.error = name + " takes no value";
            return out.error.empty();
        };
        // Takes the inline value or else the next argument, whatever that looks like. Moving i on
        // keeps the loop from reading the value as an option.
        auto value = [&](std::string& into) {
            if (inlineValue) {
                into = *inlineValue;
            } else if (i + 1 < args.size()) {
                into = args[++i];
            } else {
                out.error = name + " needs a value";
                return false;
            }
            // An empty value, as in --data=, is treated like a missing one.
            if (into.empty()) out.error = name + " needs a value";
            return out.error.empty();
        };
        std::string v;
        if (name == "--headless") {
            if (!flag()) return out;
            o.headless = true;
        } else if (name == "--help" || name == "-h") {
            if (!flag()) return out;
            o.help = true;
        } else if (name == "--config") {
            if (!value(v)) return out;
            o.configFile = v;
        } else if (name == "--data") {
            if (!value(v)) return out;
            o.dataDir = v;
        } else if (name == "--set") {
            if (!value(v)) return out;
            auto eq = v.find('=');
            // The key may not be empty, but the value may: k= passes and =v does not.
            if (eq == std::string::npos || eq == 0) {
                out.error = "--set needs key=value, got '" + v + "'";
                return out;
            }
            o.sets.push_back(v);
        } else if (name == "--script") {
            if (!value(v)) return out;
            o.script = v;
        } else if (name == "--scenes") {
            if (!value(v)) return out;
            // Folders add up in the order given, as --set entries do; for options with a single
            // value the last one wins.
            o.sceneDirs.push_back(v);
        } else if (name == "--assets") {
            if (!value(v)) return out;
            o.assetsDir = v;
        } else if (name == "--root") {
            if (!value(v)) return out;
            o.root = v;
        } else {
            out.error = "unknown option '" + args[i] + "'";
            return out;
        }
    }
    return out;
}

// The option goes before the environment, and the environment before the built-in folder. An
// environment variable that is set but empty is passed over.
std::string resolveRoot(const Options& o, const char* environmentRoot, const std::string& builtFrom) {
    if (o.root) return *o.root;
    if (environmentRoot && *environmentRoot) return environmentRoot;
    return builtFrom;
}

}  // namespace porumea
