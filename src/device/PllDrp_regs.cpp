// The PLL's DRP registers in the order they are written.
#include "device/PllDrp.h"

namespace qmc {

// Both cells of the edge bit of C0 and C1 (0x06 bit 2, 0x07 bit 4) take C1's
// edge bit; C0's edge bit goes nowhere. The sensor drivers give C0 and C1 the
// same divider, so either owner of the cells yields the same words.
const PllDrpRegister kPllDrpRegisters[kPllDrpRegisterCount] = {
    {0x05, 0x50FF, "8 C0.P0, 9 C0.P1, 10 C0.P3, 11 C0.P2, 13 C0.P4, 15 C0.P5"},
    {0x06, 0x010B, "2 C1.D13, 4 C1.P1, 5 C1.P0, 6 C1.P2, 7 C1.P3, 9 C1.P5, 10 C1.D2, 11 C1.D1, 12 C1.D12, "
                   "13 C1.D3, 14 C1.D5, 15 C1.D4"},
    {0x07, 0xE02C, "0 C1.P8, 1 C1.P7, 4 C1.D13, 6 C1.P6, 7 C1.D6, 8 C1.D7, 9 C1.D8, 10 C1.D10, 11 C1.D9, "
                   "12 C1.D11"},
    {0x08, 0x4001, "1 C2.P0, 2 C2.P2, 3 C2.P1, 4 C2.P4, 5 C2.P3, 6 C2.P5, 7 C2.D0, 8 C2.D2, 9 C2.D3, 10 C2.D4, "
                   "11 C2.D12, 12 C2.P7, 13 C2.D5, 15 C2.P8"},
    {0x09, 0x0D03, "2 C2.P6, 3 C2.D13, 4 C2.D7, 5 C2.D6, 6 C2.D8, 7 C2.D9, 9 C2.D10, 12 C0.P8, 13 C0.P7, "
                   "14 C3.P1, 15 C3.P0"},
    {0x0A, 0xB001, "1 C3.P3, 2 C3.P5, 3 C3.P4, 4 C3.D1, 5 C3.D0, 6 C3.D2, 7 C3.D12, 8 C3.D4, 9 C3.D5, "
                   "10 C3.P8, 11 C3.P7, 14 C3.D13"},
    {0x0B, 0x0110, "0 C3.D6, 1 C3.P6, 2 C3.D8, 3 C3.D7, 5 C3.D9, 6 C3.D10, 7 C3.D11, 9 C0.D4, 10 C4.P2, "
                   "11 C4.P1, 12 C4.P3, 13 C4.P0, 14 C4.P5, 15 C0.D5"},
    {0x0C, 0x0B00, "0 C4.D2, 1 C4.D1, 2 C4.D12, 3 C4.D3, 4 C4.D5, 5 C4.D4, 6 C4.P7, 7 C4.P8, 10 C4.D13, "
                   "12 C4.D6, 13 C4.P6, 14 C4.D8, 15 C4.D7"},
    {0x0D, 0x0008, "0 C4.D10, 1 C4.D9, 2 C4.D11, 4 C0.D2, 5 C0.D0, 6 C0.D3, 7 C5.P1, 8 C5.P2, 9 C5.P3, "
                   "10 C5.P5, 11 C5.P4, 12 C5.D1, 13 C5.D0, 14 C5.D3, 15 C5.D2"},
    {0x0E, 0x00D0, "0 C5.D4, 1 C5.D12, 2 C5.P7, 3 C5.D5, 5 C5.P8, 8 C5.D13, 9 C5.P6, 10 C5.D7, 11 C5.D6, "
                   "12 C5.D9, 13 C5.D8, 14 C5.D11, 15 C5.D10"},
    {0x0F, 0x0003, "2 C0.D1, 3 C0.D12, 4 M.P2, 5 M.P1, 6 M.P3, 7 M.P4, 8 M.P5, 9 M.D0, 10 M.D2, 11 M.D1, "
                   "12 M.D12, 13 M.D3, 14 M.D5, 15 M.D4"},
    {0x10, 0x800C, "0 M.P8, 1 M.P7, 4 M.P6, 5 M.D13, 6 M.D6, 7 M.D7, 8 M.D8, 9 M.D9, 10 M.D11, 11 M.D10, "
                   "12 C0.D10, 13 C0.D11, 14 C0.D9"},
    {0x11, 0xFC00, "0 C0.D7, 1 C0.D8, 2 C0.P6, 3 C0.D6, 4 C1.D0, 5 C1.P4, 6 C2.D1, 7 C2.D11, 8 C3.P2, 9 C3.D3"},
    {0x12, 0xF0FF, "8 C4.P4, 9 C4.D0, 10 M.P0, 11 C5.P0"},
    {0x13, 0x5120, "4 N.D13, 6 N.D2, 7 N.D5, 9 N.D0, 10 N.D8, 11 N.D7, 13 N.D10, 15 N.D11"},
    {0x14, 0x2FFF, "12 K0, 14 K2, 15 K1"},
    {0x15, 0xBFF4, "0 K39, 1 K32, 3 K38, 14 N.D12"},
    {0x16, 0x0A55, "1 N.D4, 3 N.D3, 5 N.D6, 7 N.D1, 8 N.D9, 10 K10, 12 K16, 13 K27, 14 K13, 15 K15"},
    {0x17, 0xFFD0, "0 K22, 1 K23, 2 K9, 3 K8, 5 K17"},
    {0x18, 0x1039, "1 K18, 2 K19, 6 K26, 7 F8, 8 F9, 9 F3, 10 F1, 11 F2, 13 F0, 14 F7, 15 F6"},
    {0x19, 0x0000, "0 K30, 1 K34, 2 K31, 3 K33, 4 K3, 5 K37, 6 K36, 7 K35, 8 K6, 9 K20, 10 K12, 11 K11, "
                   "12 K14, 13 K21, 14 K25, 15 K24"},
    {0x1A, 0xFFFC, "0 K29, 1 K28"},
    {0x1D, 0x2FFF, "12 K5, 14 K4, 15 K7"},
};

} // namespace qmc
