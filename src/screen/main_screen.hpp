// MAINSCREEN: the program's one screen, a framed window over display rows 12 to 21 with the
// title, the two file names, the F1 hint, the column heading and the line being converted.
#pragma once

#include <array>
#include <string_view>

#include "screen/screen_definition.hpp"

namespace screen {

namespace main_screen_data {

using namespace std::string_view_literals;

// The frame rows; FF c n is n copies of c, and 0x00 cells leave what is beneath them.
inline constexpr std::string_view kTopFrame = "\xC9\xFF\xCD\x4E\xBB"sv;     // ╔══...══╗
inline constexpr std::string_view kSideFrame = "\xBA\xFF\x00\x4E\xBA"sv;    // ║      ║
inline constexpr std::string_view kSeparator = "\xC7\xFF\xC4\x4E\xB6"sv;    // ╟──...──╢
inline constexpr std::string_view kBottomFrame = "\xC8\xFF\xCD\x4E\xBC"sv;  // ╚══...══╝

// Runs of blanks are stored as FF 20 n.
// clang-format off
inline constexpr std::string_view kBidAsk = "Bid" "\xFF\x20\x06" "Ask"sv;
inline constexpr std::string_view kHeading =
    "Ticker" "\xFF\x20\x05" "Close" "\xFF\x20\x05" "Open" "\xFF\x20\x06" "High"
    "\xFF\x20\x06" "Low" "\xFF\x20\x07" "Last" "\xFF\x20\x06" "Vol"sv;
// clang-format on

inline constexpr std::uint8_t kFieldColour = 0x1E;  // yellow on blue

inline constexpr std::array<Element, 21> kElements{
    /*  1 */ paintArea(9, 3, kFieldColour, 1, 1),   // gives LINEFIELD its colour
    /*  2 */ paintArea(4, 28, kFieldColour, 2, 1),  // gives INFIELD and OUTFIELD theirs
    /*  3 */ codedText(1, 1, kTopFrame),
    /*  4 */ repeatGroup(2, 1, 3, 1, 3, 1),  // window rows 2, 5, 8
    /*  5 */ codedText(2, 1, kSideFrame, 4),
    /*  6 */ repeatGroup(3, 1, 2, 1, 3, 1),  // window rows 3, 6
    /*  7 */ codedText(3, 1, kSeparator, 6),
    /*  8 */ repeatGroup(4, 1, 2, 1, 3, 1),  // window rows 4, 7
    /*  9 */ codedText(4, 1, kSideFrame, 8),
    /* 10 */ codedText(9, 1, kSideFrame),
    /* 11 */ codedText(10, 1, kBottomFrame),
    /* 12 */ text(2, 6, "Corvane Software - Quotewell v1.0"),
    /* 13 */ text(4, 17, "Input File="),
    /* 14 */ text(4, 76, "F1"),
    /* 15 */ text(5, 8, "Quicken Output File="),
    /* 16 */ text(5, 75, "Help"),
    /* 17 */ codedText(7, 15, kBidAsk),
    /* 18 */ codedText(8, 3, kHeading),
    /* 19 */ displayField(9, 3, 76),   // LINEFIELD
    /* 20 */ displayField(4, 28, 22),  // INFIELD
    /* 21 */ displayField(5, 28, 22),  // OUTFIELD
};

}  // namespace main_screen_data

inline constexpr ScreenDefinition MAINSCREEN{
    .flags = 0,
    .attribute = 0x1F,  // bright white on blue
    .height = 10,
    .width = 80,
    .topRow = 12,
    .leftColumn = 1,
    .helpTopic = "HELP1",
    .borderColour = std::nullopt,
    .elements = main_screen_data::kElements,
};

inline constexpr FieldRef LINEFIELD{&MAINSCREEN, 19};
inline constexpr FieldRef INFIELD{&MAINSCREEN, 20};
inline constexpr FieldRef OUTFIELD{&MAINSCREEN, 21};

}  // namespace screen
