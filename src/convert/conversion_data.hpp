// The items of the program's data that CONVERT works on. The program data of run/ extends
// them with the start-up's own items, so that the main procedure and CONVERT share one object
// and nothing is passed between them.
#pragma once

#include "convert/decimal.hpp"
#include "convert/price.hpp"
#include "convert/price_output.hpp"
#include "files/line_file.hpp"
#include "platform/dos_text.hpp"
#include "screen/main_screen.hpp"
#include "screen/screens.hpp"

namespace convert {

using platform::Text;

struct ConversionData {
  ConversionData(files::FileContext& fileContext, screen::Screens& screenStack)
      : files(fileContext), screens(screenStack) {}
  ConversionData(const ConversionData&) = delete;
  ConversionData& operator=(const ConversionData&) = delete;

  files::FileContext& files;
  screen::Screens& screens;

  Byte FOUND = 0;
  Price WHOLE;
  Price NUMER;
  Price DENOM;
  Price PRICE;
  Text<60> INNAME;
  Text<60> OUTNAME;

  // Each line file reads into and writes from the text item above it: its record is that item's
  // bytes.
  Text<76> QUOTELINE;
  Text<80> PRICELINE;
  files::LineFile CAPTURE{files, INNAME.bytes(), QUOTELINE.bytes()};
  files::LineFile PRICES{files, OUTNAME.bytes(), PRICELINE.bytes()};

  screen::FieldRef LINEFIELD = screen::LINEFIELD;

  // How the price lines are written, and what the run knows of the price file.
  PriceOutput output;
};

// Output is off when OUTNAME, with a to z made capitals, reads "NONE" (trailing blanks aside).
bool outputIsOn(const Text<60>& outName);

// Converts the row after the header just read from CAPTURE into one price line.
void CONVERT(ConversionData& data);

}  // namespace convert
