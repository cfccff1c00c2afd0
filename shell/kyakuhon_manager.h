#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"

// The scenario store: reads the scenario document "Xml/advdata" into scripts of dialogue
// lines, keyed by element name followed by event name.
class kyakuhonManager : public plat::Component {
public:
    // One script and its cursor.
    class 脚本内容 {
    public:
        脚本内容(std::string key, int startLine) : イベント名(std::move(key)), 脚本開始行(startLine) {}

        std::string イベント名;
        int 脚本開始行;
        int 脚本終了行 = 9999999;
        int セリフ件数 = 0;
        std::vector<std::string> セリフ;
        int セリフ場所 = -1;  // the line taken last; -1 before the first and after the last

        void setセリフ(std::string_view s);
        // The next line; after the last one the cursor starts over.
        std::string getセリフ();
        std::string ToString() const;
    };

    static constexpr const char* kResource = "Xml/advdata";

    bool dumpbutton_placeholder = false;
    // Shared so that a script being shown stays valid when its store goes away.
    std::map<std::string, std::shared_ptr<脚本内容>> 脚本;
    // The store that started last.
    static plat::Weak<kyakuhonManager> _instance;

    void start() override;
    void create脚本データ();
    // Reads a scenario document given as text; false when it is unreadable or lists nothing.
    bool read脚本(std::string_view xml);

    // The script of that key in the live store; null (and an error line) when there is none.
    static std::shared_ptr<脚本内容> get脚本情報(const std::string& key);

    std::string ToString() const;
    void dump() const;
    void load脚本XML() {}
};
