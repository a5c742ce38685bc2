#pragma once
// Where the app's long-lived parts say that they exist and that they are
// gone, each under the role it answers. The composition root, in the shell,
// reads its roles from here and keeps the order they came in; the layers
// below only announce, so none of them depends on the root.
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace runtime {

class Attachments {
public:
    // When the app lets an implementer go through its destroy: with the run
    // (a full reset makes a new one), with the process (made once, kept
    // across runs), or never, where its owner ends it as it always did (a
    // test's root still ends it).
    enum class Ends { withTheRun, withTheProcess, withItsOwner };

    struct Entry {
        std::type_index role;
        void* implementer;  // the Role* it was attached as
        std::string name;
        // How the implementer's owner empties its slot (a singleton's
        // destroySingleton); empty where its owner tears it down itself.
        std::function<void()> destroy;
        Ends ends = Ends::withTheRun;
    };

    // Called when the implementer is made; attaching it twice keeps one entry.
    template <class Role>
    static void attach(Role* implementer, const std::string& name, std::function<void()> destroy = {},
                       Ends ends = Ends::withTheRun) {
        add(typeid(Role), static_cast<void*>(implementer), name, std::move(destroy), ends);
    }
    // Called when the implementer's slot is emptied, even if its memory goes
    // later: from then on nobody reaches it through its role.
    template <class Role>
    static void detach(Role* implementer) {
        remove(typeid(Role), static_cast<void*>(implementer));
    }
    // The implementer of the role attached last, or nullptr.
    template <class Role>
    static Role* find() {
        return static_cast<Role*>(lookup(typeid(Role)));
    }
    // What is attached, in the order it was attached.
    static const std::vector<Entry>& entries();

    // What is attached now and was not in `before`, newest first: each is
    // destroyed by its owner, or only detached where it has no destroy.
    static void tearDownSince(const std::vector<Entry>& before);
    // The same for the entries `which` picks, newest first; the others stay.
    static void tearDown(const std::function<bool(const Entry&)>& which);

private:
    static void add(std::type_index role, void* implementer, const std::string& name, std::function<void()> destroy,
                    Ends ends);
    static void remove(std::type_index role, void* implementer);
    static void* lookup(std::type_index role);
};

}  // namespace runtime
