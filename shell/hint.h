#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace pugi {
class xml_document;
}

// The hint document: downloaded from the maker's server when the component starts and kept by
// hint id for the hint screen. The instance started last answers the class-wide getters.
class hint : public plat::Component {
public:
    class hintobj {
    public:
        std::string 場所;
        std::string タイトル;
        std::string ヒント1;
        std::string ヒント2;
        std::string ヒント3;
        std::string ヒント4;
        std::string ToString() const;
    };

    static constexpr std::string_view kProblem = "ヒントの取得で問題が発生しています。\n再起動をお願いします。";
    static constexpr std::string_view kDownloadFailed = "ヒントの取得でエラーが発生しました";
    static constexpr std::string_view ヒントPHP = "h.php?os=#OS#&version=#バージョン#&aid=#aid#";

    bool dumpbutton_placeholder = false;
    static plat::Weak<hint> instance;
    std::vector<std::string> ヒントタイトルリスト;
    std::map<std::string, hintobj, std::less<>> ヒントリスト;

    void start() override;
    plat::Routine setup();
    // Reads every ヒント element in document order; a hint id read before stops the reading,
    // which is logged. False when it stopped early.
    bool ヒント作成(const pugi::xml_document& document);

    static std::string getヒント1(std::string_view id);
    static std::string getヒント2(std::string_view id);
    static std::string getヒント3(std::string_view id);
    static const std::vector<std::string>* getヒントリスト();
    static std::string url();

    std::string ToString() const;
    void dump() const;

    // A level text as stored: every backslash-n pair a line break, white space trimmed.
    static std::string levelText(std::string_view raw);
};
