# The help that ships with Quotewell, compiled by helpc into DARERA.HLP (see
# docs/help-source.md for the format). The program asks for the topic HELP1.
# Every page leads back to the start page; PgUp goes back one page, Esc closes.

# Plain text is light grey and every link bright yellow, so that links stand out: on a
# monochrome display plain text is normal and links bright. The chosen link is black on
# grey (reverse on a monochrome display). A link's key letter is its first letter, and the
# links of one page start with different letters, so a letter always reaches its link.
colour 17
style head 1F
style eg 30
style key 1B
linkcolour 1E
highlight 70
dropshadow 08

page HELP1
size 16 60
text
{head:  Quotewell help                                            }

  Quotewell turns a quote capture saved from DJNR into a
  price file that Quicken can import.

     [What the program does>ABOUT]
     [Parameter files IN and OUTQ>PARAMS]
     [Capture files it reads>CAPTURE]
     [Quicken and the price file>PRICES]
     [Switches and exit status>SWITCHES]
     [Keys in this help window>KEYS]

  Choose with the arrows, Tab or a link's first letter,
  then press Enter.  [Back to the program>RETURN]


end

page ABOUT
size 16 60
text
{head:  What the program does                                     }

  Quotewell reads a capture of stock quotes that you saved
  from the DJNR quote service, finds every quote in it and
  writes one line per stock, the ticker and its price, to a
  price file for Quicken.

  It reads its file names from [IN and OUTQ>PARAMS], shows each
  quote on the screen as it converts it, and ends by itself.
  When the capture holds no quote at all it says so and
  waits for a key; F1 then shows this help.

  See also: [Capture files>CAPTURE], [Price file>PRICES].

  [Start page>HELP1]

end

page PARAMS
size 16 60
text
{head:  The parameter files IN and OUTQ                           }

  Both are optional one-line files in the current directory;
  only their first line is read.

  IN names the capture (default DJNR.PRN):
      {eg:INPUT=CAPTURES\\MONDAY.PRN}
  OUTQ names the price file (default D.):
      {eg:OUTPUT=QUICKEN\\PRICES.TXT}
  The key stands at column 1, all capitals or all small
  letters ("input=" works, "Input=" does not).  The name
  NONE in OUTQ turns the price file off.

  [Capture files>CAPTURE]   [Price file>PRICES]   [Start page>HELP1]


end

page CAPTURE
size 16 60
text
{head:  The capture it reads                                      }

  A capture is the text that DJNR showed, saved to a file.
  Each quote is a header line with CLOSE in columns 11 to 15
  and OPEN in columns 21 to 24, and one row after it:

  {eg:          CLOSE     OPEN      HIGH      LOW       LAST    }
  {eg:IBM       52.375    52.000    53.125    51.875   52 3/8   }
  {eg:          CLOSE     OPEN      HIGH      LOW       LAST    }
  {eg:T         29 1/4    29 1/8    29 5/8    29        29 1/2  }
  gives the price lines {eg:"IBM",52.375} and {eg:"T",29.5}.
  The first line is never a header.  A row's first six
  columns are the ticker; a point in column 13 makes the
  price the decimal in columns 7 to 16, else it is the last
  price in columns 46 to 57 (such as 52 or 52 3/8).
  [Price file>PRICES]   [IN and OUTQ>PARAMS]   [Start page>HELP1]
end

page PRICES
size 16 60
text
{head:  The price file and Quicken                                }

  The price file holds one line per quote: the ticker in
  double quotes, a comma and the price, each line ended by
  CR LF, for example
      {eg:"IBM",52.375}
      {eg:"T",29.5}

  To bring the prices into Quicken, open the investment
  account's portfolio view and choose its price import; give
  it the price file named in OUTQ (D. unless OUTQ says
  otherwise).  Quicken matches each line to a security by
  its ticker symbol.

  [Capture files>CAPTURE]   [IN and OUTQ>PARAMS]   [Start page>HELP1]

end

# Switches and exit statuses live on this one page so that they can be changed in one place.
page SWITCHES
size 22 60
text
{head:  Switches and exit status                                  }

  Switches on the command line, after the program's name:
     {key:/E}          exit statuses for scripts (below)
     {key:/S}          no sound
     {key:/M}          show in monochrome (so does NO_COLOR)
     {key:/C}          show in colour, whatever NO_COLOR says
     {key:B=}minutes   blank the display after that many idle
                minutes (0 never, 10 unless set, 1440 most)
     {key:X=}kilobytes memory pool (256 unless set, 16384 most)

  Exit status            without /E   with /E
     quotes converted       255          0
     no quote found         255          1
     could not run, read    255          2
       or write the files
     quit (Esc at Ctrl-C)   0            130
  What could not be done is said when the run has ended.

  [Start page>HELP1]   [Keys in this help window>KEYS]
end

page KEYS
size 19 60
text
{head:  Keys in the help window                                   }

  The chosen link shows in reverse, black on grey.
     {key:Enter}, {key:PgDn}     follow it (Back to the program closes)
     {key:Tab}, {key:Shift-Tab}  choose the next or the previous link
     {key:Home}, {key:End}       choose the first or the last link
     {key:arrows}          choose the nearest link that way
     {key:a letter}        choose the next link starting with it
     {key:PgUp}            back to the page before, if any
     {key:F1}              back to the start page; a beep where
                     PgUp has no page to go back to
     {key:Esc}, {key:Ctrl-Q}     close the help window
  Ctrl-Enter works as Enter, Ctrl-Esc as Esc.  A letter no
  link starts with, and any other key, beeps.
  Closing the help window leaves the screen as it was.

  [Start page>HELP1]   [Exit status and switches>SWITCHES]
end
