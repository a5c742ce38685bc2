#pragma once

// Where the open book, its turn arrows and the grown-ups' button go in the
// visible part of the 1600 x 900 design stage, for any window shape. All
// values are design units.
namespace core::book_layout {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest box holding both.
Box unite(const Box& a, const Box& b);

// The box after scaling about the design stage's centre.
Box scaledAboutCentre(const Box& box, double scale);

// The scale, at most 1, about the design stage's centre at which `book` (the
// book with the arrows that straddle its edges) keeps `margin` inside the
// visible edges xMin..xMax. Windows of 16:9 and wider keep the book whole.
double fitScale(double xMin, double xMax, const Box& book, double margin);

struct ButtonPlace {
    double scale = 1, x = 0, y = 0;
};

// The grown-ups' button in the top right corner of the visible area, `edge`
// inside it, at `preferredScale` when it stays `gap` clear of the book; else
// as large as it can be either beside the book or above it. `footprint` is
// the button's resting area in its own coordinates.
ButtonPlace placeCornerButton(double xMax, const Box& book, const Box& footprint, double preferredScale,
                              double edge, double gap);

}  // namespace core::book_layout
