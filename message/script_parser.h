// The script language of the message windows: a text file of tagged lines
// describing events, each a sequence of pages with a face, text lines,
// pictures, a background and an option box.
//
//   <event>N        starts event N (events are played by position, N is kept)
//   <face>N         starts a page showing face N (-1: no face box)
//   <w>x,y,w,h,c,a  the page's own text box (c, a of -1: black at 150)
//   <g>i[,x,y,a]    shows face-table entry i as a picture (i < 0 clears them)
//   <bg>N           the page's background index
//   <option>N       the page's option box index
//   anything else   text, cut into lines at every "<p>"
#pragma once

#include <string>
#include <vector>

class CMessageWindow;

// The lines of a script file (CP932 bytes, read through the kit's data files
// in a 600-byte buffer: a line longer than 599 bytes comes back in pieces).
// Empty lines are kept. A file that cannot be opened gives no lines.
std::vector<std::string> ReadTextLines(const char* path);

// Appends the events described by `lines` to window.events. "<g>" reads the
// window's face table; new pages point at its textBox; the boxes and pictures
// the lines make are kept in window.scriptBoxes and window.scriptGraphics.
// Lines that need an event or a page before there is one are skipped.
void ParseScriptLines(const std::vector<std::string>& lines, CMessageWindow& window);
