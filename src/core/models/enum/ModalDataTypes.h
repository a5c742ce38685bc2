#pragma once

namespace core {

// Keys and choice values under which dialogs hand back what the user entered or chose.
class ModalDataTypes {
public:
    ModalDataTypes() = delete;

    static constexpr const char* TEXT_ENTRIES_DATA = "TEXT_ENTRIES_DATA";
    static constexpr const char* USER_ROLE_ID_PARENT = "Parent";
    static constexpr const char* USER_ROLE_ID_TEACHER = "Teacher";
    static constexpr const char* USER_ROLE_ID_LIBRARIAN = "Librarian";
    static constexpr const char* USER_ROLE_ID_DEFAULT = "Other";
};

}  // namespace core
