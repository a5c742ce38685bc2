#pragma once
#include <string>

#include "core/models/enum/ModalDataTypes.h"

namespace core {

// What the account dialogs were last given, kept for the dialogs after
// them: the email typed into a sign-in, forgotten-password or sign-up form
// (the messages that follow name it) and the role picked on the first
// onboarding step (the new account is made with it). It outlives every
// dialog and every run, as a reader's typing does.
struct FormEntries {
    std::string enteredEmail;
    std::string selectedRole = ModalDataTypes::USER_ROLE_ID_DEFAULT;

    // The entries of the process.
    static FormEntries& typed();
};

}  // namespace core
