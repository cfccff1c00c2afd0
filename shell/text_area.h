#pragma once
#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

// The text label of the shell screens: writes into the one text component of its node or of
// a descendant.
class TextArea : public plat::Component {
public:
    plat::Weak<plat::Text> textbody;

    void awake() override;
    void settext(const std::string& str);
    // The label on the active node of that name (inactive sub-trees are not searched);
    // none when the node or the label is missing.
    static TextArea* Find(std::string_view objname);

    // What the label shows now; empty when it has no text component.
    std::string shownText() const;
};
