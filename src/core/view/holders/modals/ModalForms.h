#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/view/holders/modals/ModalCustomObject.h"

namespace core {

class StageTextFieldOverlay;

// One text input of a form, laid over the device's native text input: the typed text (or "" while the
// prompt shows), password display and the keyboard kind. Focus is announced on the core bus as
// TEXT_INPUT_FIELD_IN_FOCUS {obj}.
class CoreInputText : public CoreDisplayObjectHolder {
public:
    static constexpr std::uint32_t FOCUS_COLOR = 0x11989D;
    static constexpr std::uint32_t BLUR_COLOR = 0x808080;

    std::string className() const override { return "CoreInputText"; }
    std::string prompt() const;
    void setPrompt(const std::string& prompt);
    std::string text() const;
    void setText(const std::string& text);
    bool displayAsPassword() const;
    void setDisplayAsPassword(bool v);
    void setSoftKeyboardType(const std::string& kind);
    void setReturnKeyLabel(const std::string& label);
    void destroy() override;
    // The type of the entry that owns it, for analytics.
    std::string entryType;

protected:
    void dohInit() override;

private:
    void onFocus(bool focused);
    std::shared_ptr<StageTextFieldOverlay> _overlay;
    std::string _fallbackText;
};

// "label" and "entry" of one form row.
class LabeledTextEntry : public CoreDisplayObjectContainerHolder {
public:
    using Json = nlohmann::ordered_json;
    std::string className() const override { return "LabeledTextEntry"; }
    void setInfo(const Json& info) override;
    Json getData() override;
    std::shared_ptr<CoreInputText> input() const { return _input; }
    const std::string& type() const { return _type; }

private:
    std::shared_ptr<CoreInputText> _input;
    std::string _type;
};

// A column of labelled entries "entry_0", "entry_1", ...; its data is the list of their texts under its
// data id. Only the newest form reports focus.
class LabeledTextEntries : public ModalCustomObject {
public:
    static constexpr const char* CHILD_BASE_NAME = "entry";
    static constexpr const char* NAME_DELIM = "_";
    static constexpr const char* GENERIC_TYPE = "default";
    static constexpr const char* EMAIL_TYPE = "email";
    static constexpr const char* VERIFY_EMAIL_TYPE = "verify-email";
    static constexpr const char* PASSWORD_TYPE = "password";
    static constexpr const char* NUMERIC_TYPE = "number";

    std::string className() const override { return "LabeledTextEntries"; }
    void setInfo(const Json& info) override;
    Json getData() override;
    void destroy() override;
    // The entries' texts in order.
    std::vector<std::string> texts();
    std::shared_ptr<LabeledTextEntry> entry(std::size_t index);
    void postModalSetup(const std::shared_ptr<ModalDialog>& dialog) override { _dialog = dialog; }

private:
    void onFieldFocus(runtime::Event& event);
    std::size_t _count = 0;
};

// A scrolling log above a set of text entries, for grown-ups and testers: the entries take the
// record's keys and give the widget's data.
class ScrollWindowWithTextEntry : public ModalCustomObject {
public:
    std::string className() const override { return "ScrollWindowWithTextEntry"; }
    void setInfo(const Json& info) override;
    Json getData() override;
    std::shared_ptr<TextFieldScroller> logField() const { return _log; }
    std::shared_ptr<LabeledTextEntries> entries() const { return _entries; }

protected:
    void dohInit() override;

private:
    std::shared_ptr<TextFieldScroller> _log;
    std::shared_ptr<LabeledTextEntries> _entries;
};

// Validation results of the account forms: the error dialog to show, or "" to go on.
struct FormChecks {
    static std::string signIn(const std::string& user, const std::string& password);
    static std::string forgotPassword(const std::string& email);
    static std::string completeAccount(const std::string& email, const std::string& again, const std::string& password);
};

class SignIn : public LabeledTextEntries {
public:
    std::string className() const override { return "SignIn"; }
    std::string checkButtons(const std::string& bttnId) override;
};

class ForgotPassword : public LabeledTextEntries {
public:
    std::string className() const override { return "ForgotPassword"; }
    std::string checkButtons(const std::string& bttnId) override;
};

class CompleteAccount : public LabeledTextEntries {
public:
    std::string className() const override { return "CompleteAccount"; }
    std::string checkButtons(const std::string& bttnId) override;
};

// Collects a child's age and gender from two selection groups; OK goes through once both are chosen.
class CongratsCollectKidInfo : public ModalCustomObject {
public:
    std::string className() const override { return "CongratsCollectKidInfo"; }
    void postModalSetup(const std::shared_ptr<ModalDialog>& dialog) override;
    std::string checkButtons(const std::string& bttnId) override;
    void destroy() override;
    bool bothChosen() const { return _bothChosen; }

private:
    void onSelectionChanged(runtime::Event& event);
    void read();
    void colourOk();
    Json _ages = Json::array(), _genders = Json::array();
    bool _bothChosen = false;
};

}  // namespace core
