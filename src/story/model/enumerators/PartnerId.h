#pragma once

namespace story {

// Editions the engine is built for.
struct PartnerId {
    static constexpr int PIVVORA = 0;
    static constexpr int DALVENE = 1;
    static constexpr int IXO = 2;
    static constexpr int TIRRA = 3;
    static constexpr int LUMBREL = 4;
    static constexpr int GOOGLE = 5;
    static constexpr int BRANNOW_QUESK = 6;
};

}  // namespace story
