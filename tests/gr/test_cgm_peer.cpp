// GNU plotutils writes binary metafiles of elements our writer has too. Each element of its file
// is read at the precisions the file has declared so far and written again by the writer, in the
// file's order: the two files must hold the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CgmElement.h"
#include "CgmFiles.h"
#include "cgm/cgm.h"
#include "cgm/cgmtables.h"

namespace {

// Reading state: the sizes the peer's file declares.
struct Precisions {
  // integer, colour and vdc count bytes, while real is a row number of cgmRealPrecisions. These
  // starting values hold until an element of the file declares others, and rewrite stores each
  // change for the elements after it.
  int integer = 2, colour = 1, vdc = 2, real = 2;
  // Mode 1 has a marker size or line width read as a real; with another mode it is read as a
  // signed integer of vdc bytes.
  int colourMode = 0, markerMode = 1, lineMode = 1;
};

// Takes coordinates until fewer than p.vdc bytes remain, so the count comes from the data's
// length: 8 bytes at 2 bytes each give 4 values, or 2 points. Empty data gives an empty list.
std::vector<float> pointsOf(CgmData &d, const Precisions &p) {
  std::vector<float> v;
  while (d.at + p.vdc <= d.d.size()) v.push_back(static_cast<float>(d.signedOf(p.vdc)));
  return v;
}

double componentOf(CgmData &d, const Precisions &p) {
  return static_cast<double>(d.unsignedOf(p.colour)) / ((1UL << (8 * p.colour)) - 1);
}

// Each read moves d forward, so the three statements must stay in the order red, green, blue. The
// fourth member stays 0.
CgmColour colourOf(CgmData &d, const Precisions &p) {
  CgmColour c{0, 0, 0, 0};
  c.red = componentOf(d, p);
  c.green = componentOf(d, p);
  c.blue = componentOf(d, p);
  return c;
}

// Row 0 is a 4-byte float, row 2 a signed 16-bit whole part with a 16-bit fraction, and other rows
// are read as 32 and 32 bits.
double realOf(CgmData &d, int row) {
  if (row == 0) {
    const uint32_t bits = static_cast<uint32_t>(d.unsignedOf(4));
    float f;
    memcpy(&f, &bits, 4);
    return f;
  }
  if (row == 2) {
    // The whole part has a statement of its own because C++ does not fix which operand of + is
    // evaluated first. The fraction is added even to a negative whole: -1.5 is stored as -2 and
    // 32768, giving -2 + 0.5.
    const long whole = d.signedOf(2);
    return whole + d.unsignedOf(2) / 65536.0;
  }
  const long whole = d.signedOf(4);
  return whole + d.unsignedOf(4) / 4294967296.0;
}

// Writes the element again; false when the writer has no operation for it.
bool rewrite(CgmWriter *w, const CgmElement &e, Precisions &p) {
  CgmData d(e.data);
  // Class and id become one number, so class 4, id 1 is case 401.
  const int key = e.elementClass * 100 + e.id;
  switch (key) {
    case 3: cgmBeginPicture(w, d.string().c_str()); return true;
    case 4: cgmBeginPictureBody(w); return true;
    case 5: cgmEndPicture(w); return true;
    case 101: cgmMetafileVersion(w, static_cast<int>(d.signedOf(p.integer))); return true;
    case 102: cgmMetafileDescription(w, d.string().c_str()); return true;
    case 103: cgmVdcType(w, static_cast<int>(d.signedOf(2))); return true;
    case 104: {
      const int bits = static_cast<int>(d.signedOf(p.integer));
      cgmIntegerPrecision(w, bits);
      // Changed only after the element's own value has been read, since that value is still in the
      // old precision. 16 bits become 2 bytes.
      p.integer = bits / 8;
      return true;
    }
    case 105: {
      const int form = static_cast<int>(d.signedOf(2));
      const int whole = static_cast<int>(d.signedOf(p.integer));
      const int fraction = static_cast<int>(d.signedOf(p.integer));
      // Finds the row whose form and bit counts all match, because both the writer and realOf take
      // a row number. A combination not in the table returns false, which fails the test.
      for (int row = 0; row < CGM_REAL_PRECISION_ROWS; row++) {
        const CgmRealPrecisionRow &r = cgmRealPrecisions[row];
        if (r.form == form && r.wholeBits == whole && r.fractionBits == fraction) {
          cgmRealPrecision(w, row);
          p.real = row;
          return true;
        }
      }
      return false;
    }
    case 107: {
      const int bits = static_cast<int>(d.signedOf(p.integer));
      cgmColourPrecision(w, bits);
      p.colour = bits / 8;
      return true;
    }
    case 110: {
      // The declarators are evaluated left to right, so the low colour is read before the high
      // one.
      const CgmColour lo = colourOf(d, p), hi = colourOf(d, p);
      const double a[3] = {lo.red, lo.green, lo.blue}, b[3] = {hi.red, hi.green, hi.blue};
      cgmColourValueExtent(w, a, b);
      return true;
    }
    case 111: {
      const long n = d.signedOf(p.integer);
      std::vector<int> entries;
      // The list holds n pairs, hence 2 * n values, each read as two bytes whatever p.integer
      // says.
      for (long i = 0; i < 2 * n; i++) entries.push_back(static_cast<int>(d.signedOf(2)));
      cgmMetafileElementList(w, static_cast<int>(n), entries.data());
      return true;
    }
    case 201: {
      const int mode = static_cast<int>(d.signedOf(2));
      // The factor is read as a 4-byte float whatever real precision is declared, so p.real is not
      // used here.
      cgmScalingMode(w, mode, realOf(d, 0));
      return true;
    }
    case 202:
      p.colourMode = static_cast<int>(d.signedOf(2));
      cgmColourSelectionMode(w, p.colourMode);
      return true;
    case 203:
      // Kept because case 503 needs it to know how a line width is stored.
      p.lineMode = static_cast<int>(d.signedOf(2));
      cgmLineWidthMode(w, p.lineMode);
      return true;
    case 204:
      p.markerMode = static_cast<int>(d.signedOf(2));
      cgmMarkerSizeMode(w, p.markerMode);
      return true;
    case 205: cgmEdgeWidthMode(w, static_cast<int>(d.signedOf(2))); return true;
    case 206: {
      const std::vector<float> v = pointsOf(d, p);
      cgmVdcExtent(w, v[0], v[1], v[2], v[3]);
      return true;
    }
    case 207: {
      const CgmColour c = colourOf(d, p);
      cgmBackgroundColour(w, c.red, c.green, c.blue);
      return true;
    }
    case 301: {
      const int bits = static_cast<int>(d.signedOf(p.integer));
      cgmVdcIntegerPrecision(w, bits);
      p.vdc = bits / 8;
      return true;
    }
    case 401: {
      const std::vector<float> v = pointsOf(d, p);
      cgmPolyline(w, static_cast<int>(v.size() / 2), v.data());
      return true;
    }
    case 403: {
      const std::vector<float> v = pointsOf(d, p);
      cgmPolymarker(w, static_cast<int>(v.size() / 2), v.data());
      return true;
    }
    case 503:
      cgmLineWidth(w, p.lineMode == 1 ? realOf(d, p.real) : d.signedOf(p.vdc));
      return true;
    case 507:
      cgmMarkerSize(w, p.markerMode == 1 ? realOf(d, p.real) : d.signedOf(p.vdc));
      return true;
    case 504: cgmLineColour(w, colourOf(d, p)); return true;
    case 508: cgmMarkerColour(w, colourOf(d, p)); return true;
    default: return false;
  }
}

TEST(CgmPeer, PlotutilsElementsReEncodeByteForByte) {
  const std::string peerPath = cgmTestPath("plotutils.cgm");
  const std::string command = "printf '0 0\\n1 2\\n2 1\\n3 3\\n' | CGM_MAX_VERSION=1 graph -T cgm -g 0 -S 3 > '" +
                              peerPath + "'";
  // A pipeline's status is that of its last command, so a missing or failing graph stops the test
  // here.
  ASSERT_EQ(std::system(command.c_str()), 0) << "GNU plotutils' graph is needed (package plotutils)";
  std::string error;
  const std::vector<CgmElement> peer = cgmElements(readFileBytes(peerPath), &error);
  ASSERT_EQ(error, "");
  ASSERT_GT(peer.size(), 2u);
  ASSERT_EQ(peer[0].elementClass * 100 + peer[0].id, 1);
  ASSERT_EQ(peer.back().elementClass * 100 + peer.back().id, 2);

  const std::string ourPath = cgmTestPath("plotutils-again.cgm");
  // The first element's string goes to cgmOpen instead of through rewrite, and so compared starts
  // with that element already in it.
  CgmData description(peer[0].data);
  CgmWriter *w = cgmOpen(ourPath.c_str(), CGM_BINARY, description.string().c_str());
  ASSERT_NE(w, nullptr);
  Precisions p;
  std::vector<CgmElement> compared = {peer[0]};
  std::vector<int> kinds;
  // Leaves out the first and last elements, which opening and closing the writer account for. One
  // p serves the whole loop, as each element depends on the precisions declared before it.
  for (size_t i = 1; i + 1 < peer.size(); i++) {
    const CgmElement &e = peer[i];
    if (e.elementClass == 1 && e.id == 15) continue;  // CHARACTER CODING ANNOUNCER
    ASSERT_TRUE(rewrite(w, e, p)) << "element " << e.elementClass << "." << e.id;
    compared.push_back(e);
    kinds.push_back(e.elementClass * 100 + e.id);
  }
  cgmClose(w);
  compared.push_back(peer.back());
  // The file holds what it is known to hold: markers and lines with their attributes.
  for (int k : {101, 111, 102, 103, 104, 105, 107, 110, 3, 206, 201, 203, 205, 204, 202, 207, 4,
                301, 507, 508, 403, 504, 503, 401, 5}) {
    // Without this check a peer file lacking some of these elements could still match, and their
    // writing would go untested.
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
  }

  const std::vector<CgmElement> ours = cgmElements(readFileBytes(ourPath), &error);
  ASSERT_EQ(error, "");
  // Must stop the test on a mismatch, as the loop below indexes both lists with one counter.
  ASSERT_EQ(ours.size(), compared.size());
  for (size_t i = 0; i < ours.size(); i++) {
    const CgmElement &a = ours[i], &b = compared[i];
    EXPECT_EQ(a.elementClass, b.elementClass) << i;
    EXPECT_EQ(a.id, b.id) << i;
    // Checked before the element list is skipped below, so that element's contents must still
    // agree even though its raw bytes may differ.
    EXPECT_EQ(a.data, b.data) << i << ": " << a.elementClass << "." << a.id;
    // Our element list always takes the long form, which plotutils keeps for longer elements.
    if (a.elementClass == 1 && a.id == 11) continue;
    EXPECT_EQ(a.raw, b.raw) << i << ": " << a.elementClass << "." << a.id;
  }
}

}  // namespace
