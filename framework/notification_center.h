#pragma once
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"

namespace com::quorbel::adv {

// A name-keyed publish and subscribe registry for scene components. Observers are held
// weakly: one that has died receives nothing and is dropped at the next post of its name.
class NotificationCenter : public plat::Component {
public:
    using Table = std::map<std::string, std::any>;

    class Notification {
    public:
        plat::Weak<plat::Component> sender;
        std::string name;
        std::optional<Table> data;

        Notification(plat::Component* aSender, std::string aName) : sender(aSender), name(std::move(aName)) {}
        Notification(plat::Component* aSender, std::string aName, Table aData)
            : sender(aSender), name(std::move(aName)), data(std::move(aData)) {}
    };

    // Mixed into a component that takes notifications as messages: a post of a name calls the
    // handler of that name on every component of the observer's object that has one.
    class Receiver {
    public:
        using Handler = std::function<void(const Notification&)>;
        virtual ~Receiver() = default;
        const Handler* notificationHandler(std::string_view name) const;

    protected:
        void addNotificationHandler(std::string name, Handler h) { handlers_[std::move(name)] = std::move(h); }

    private:
        std::map<std::string, Handler, std::less<>> handlers_;
    };

    std::map<std::string, std::vector<plat::Weak<plat::Component>>, std::less<>> notifications;

    // The shared registry; the first use, and the first after it died, creates the scene
    // object "Quorbel Notification Center" in the first loaded scene. None without an engine.
    static NotificationCenter* instance();
    // A registry that scene data places becomes the shared one when none lives.
    void awake() override;

    void AddObserver(plat::Component* observer, std::string_view name, plat::Component* sender = nullptr);
    void RemoveObserver(plat::Component* observer, std::string_view name);
    void PostNotification(plat::Component* aSender, std::string_view aName);
    void PostNotification(plat::Component* aSender, std::string_view aName, Table aData);
    void PostNotification(const Notification& aNotification);

private:
    static inline plat::Weak<NotificationCenter> _instance;
};

}  // namespace com::quorbel::adv
