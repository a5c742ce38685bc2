#pragma once
#include <nlohmann/json.hpp>

namespace core {

// The built-in dialog table: dialog id to raw entry, plus the two footer templates. It fixes structure
// (slot, frame, buttons with colours, widgets, footer, flags); the server's copy brings the wording.
class ModalsInfo {
public:
    ModalsInfo() = delete;

    // A fresh table built with the colours and footer labels of the non-modal copy now stored; it is
    // also kept as the last table.
    static nlohmann::ordered_json makeData();
    static const nlohmann::ordered_json& lastData();
};

}  // namespace core
