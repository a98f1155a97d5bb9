// The display menu records of firmware above 4.10: the records that differ
// from the older tables, and the new records 116 to 134 (the same texts in
// every language; the Russian and Ukrainian tables move the control bytes of
// 125 to 127).
#include <string_view>

#include "setupdesk/texts/MenuTextTable411Records.h"

namespace setupdesk::menutext {

using namespace std::string_view_literals;

// Each row replaces a whole record of the copied English table, both lines and all four control
// bytes; records not listed keep the older text. Row 82 ends its second line in \0: the sv literal
// keeps its full length of 16, whereas a plain literal would make a view that stops before the
// zero, and ToRecord would pad with a blank. The array bound must match the rows: a larger one
// leaves rows with number 0 and empty lines, and Apply would blank record 0 with them.
const MenuRecordText kEnglish411[5] = {
    {56, "  -xx/xx/xx:xx  "sv, "Vm ---------  m3"sv, {0x37, 0x38, 0x39, 0x00}},
    {57, "  -xx/xx/xx:xx  "sv, "Vb ---------  m3"sv, {0x37, 0x38, 0x3A, 0x00}},
    {59, "  -xx/xx/xx:xx  "sv, "Am ---------  m3"sv, {0x37, 0x3A, 0x3C, 0x00}},
    {60, "  -xx/xx/xx:xx  "sv, "Ab ---------  m3"sv, {0x37, 0x3B, 0x82, 0x00}},
    {82, "TX              "sv, "RX             \0"sv, {0x52, 0x4E, 0x73, 0x00}},
};

// All twelve numbers also occur in kRussian411 with the same control bytes, so a change to those
// bytes concerns both tables; only some texts differ, such as Cf in row 21 against C there. Lines
// are measured in characters: "Захист ліч." has 11 and needs 5 blanks to make 16, though its 9
// Cyrillic letters take 18 bytes in the source. For row 25, ToRecord puts that line in bytes 0 to
// 15, "блок. ххх Гц" with 4 blanks in bytes 16 to 31, and the control bytes in 32 to 35.
const MenuRecordText kUkrainian411[12] = {
    {21, "  Cf            "sv, "   K            "sv, {0x1D, 0x14, 0x16, 0x00}},
    {24, "K47 vx.xx       "sv, " CRC            "sv, {0x18, 0x71, 0x6C, 0x00}},
    {25, "Захист ліч.     "sv, "блок. ххх Гц    "sv, {0x1A, 0x2B, 0x1B, 0x00}},
    {26, "Захист ліч.     "sv, "блок.<ххх> Гц   "sv, {0x1A, 0x1A, 0x1A, 0x00}},
    {27, "сброс видатку   "sv, "TQstop xxxx сек "sv, {0x1C, 0x19, 0x78, 0x00}},
    {28, "     Qstop сек  "sv, "                "sv, {0x1C, 0x1C, 0x1C, 0x00}},
    {29, "                "sv, "  Zb  -----     "sv, {0x15, 0x14, 0x16, 0x00}},
    {56, "  -xx/xx/xx:xx  "sv, "Vm ---------  m3"sv, {0x37, 0x38, 0x39, 0x00}},
    {57, "  -xx/xx/xx:xx  "sv, "Vb ---------  m3"sv, {0x37, 0x38, 0x3A, 0x00}},
    {59, "  -xx/xx/xx:xx  "sv, "Am ---------  m3"sv, {0x37, 0x3A, 0x3C, 0x00}},
    {60, "  -xx/xx/xx:xx  "sv, "Ab ---------  m3"sv, {0x37, 0x3B, 0x82, 0x00}},
    {82, "TX              "sv, "RX              "sv, {0x52, 0x4E, 0x73, 0x00}},
};

// Apply places rows by number, so gaps in the list are fine. Blank lines are content: rows 32, 37,
// 47, 49 and 84 blank both lines and still set control bytes. Row 42 splits one word over its two
// lines, with к as the last character of the first, so neither line can be shifted alone. Rows 16
// to 18 write м3 with a Cyrillic letter and row 19 m3 with a Latin one, which become different
// bytes. The fourth control byte does not follow from the text: rows 86 and 87 share a first line
// but end in 0x00 and 0xFF.
const MenuRecordText kRussian411[64] = {
    {7, "--/--/-- --:--  "sv, "  Qw < Wmin     "sv, {0x06, 0x07, 0x08, 0xFF}},
    {8, "--/--/-- --:--  "sv, "  Qw > Wmax     "sv, {0x06, 0x07, 0x09, 0xFF}},
    {9, "--/--/-- --:--  "sv, "  P  < Pmin     "sv, {0x06, 0x08, 0x0A, 0xFF}},
    {10, "--/--/-- --:--  "sv, "  P  > Pmax     "sv, {0x06, 0x09, 0x0B, 0xFF}},
    {11, "--/--/-- --:--  "sv, "  T  < Tmin     "sv, {0x06, 0x0A, 0x0C, 0xFF}},
    {12, "--/--/-- --:--  "sv, "  T  > Tmax     "sv, {0x06, 0x0B, 0x0D, 0xFF}},
    {16, "Vb            м3"sv, "Vm            м3"sv, {0x11, 0x06, 0x13, 0x00}},
    {17, "Ab            м3"sv, "Am            м3"sv, {0x12, 0x06, 0x13, 0x00}},
    {18, "Vm + V( Qmin )  "sv, "Vs            м3"sv, {0x10, 0x06, 0x13, 0x00}},
    {19, "Qb          m3/ч"sv, "Q           m3/ч"sv, {0x13, 0x10, 0x14, 0x00}},
    {20, " T              "sv, " P          MПa "sv, {0x17, 0x13, 0x15, 0x00}},
    {21, "  C             "sv, "   K            "sv, {0x1D, 0x14, 0x16, 0x00}},
    {23, " t  ------      "sv, " p  ------- MПa "sv, {0x17, 0x13, 0x15, 0x00}},
    {24, "K47 vx.xx       "sv, " CRC            "sv, {0x18, 0x71, 0x6C, 0x00}},
    {25, "Защита сч.      "sv, "блок. ххх Гц    "sv, {0x1A, 0x2B, 0x1B, 0x00}},
    {26, "Защита сч.      "sv, "блок.<ххх> Гц   "sv, {0x1A, 0x1A, 0x1A, 0x00}},
    {27, "сброс расхода   "sv, "TQstop xxxx сек "sv, {0x1C, 0x19, 0x78, 0x00}},
    {28, "     Qstop сек  "sv, "                "sv, {0x1C, 0x1C, 0x1C, 0x00}},
    {29, "                "sv, "  Zb  -----     "sv, {0x15, 0x14, 0x16, 0x00}},
    {32, "                "sv, "                "sv, {0x21, 0x01, 0x25, 0x00}},
    {36, "Авария!!! Hmax  "sv, " вне диапазона  "sv, {0x57, 0x57, 0x57, 0x00}},
    {37, "                "sv, "                "sv, {0x26, 0x20, 0x2B, 0x00}},
    {40, "W min m3/ч      "sv, "                "sv, {0x28, 0x28, 0x28, 0x00}},
    {41, "W max m3/ч      "sv, "                "sv, {0x29, 0x29, 0x29, 0x00}},
    {42, "Новый          к"sv, "онтракт.<  > час"sv, {0x2A, 0x2A, 0x2A, 0x00}},
    {43, " Ввод объема    "sv, "счетчика газа   "sv, {0x2C, 0x35, 0x19, 0x00}},
    {44, " Ввод   Vm      "sv, "                "sv, {0x2C, 0x2C, 0x2C, 0x00}},
    {45, "Защита сч.      "sv, "блок. ххх Гц    "sv, {0x2D, 0x2B, 0x2E, 0x00}},
    {46, "сброс расхода   "sv, "TQstop xxxx сек "sv, {0x2E, 0x2D, 0x56, 0x00}},
    {47, "                "sv, "                "sv, {0x2F, 0x2F, 0x2F, 0x00}},
    {49, "                "sv, "                "sv, {0x31, 0x31, 0x31, 0x00}},
    {51, "Смена  пароля   "sv, "Оператора       "sv, {0x34, 0x4C, 0x35, 0x00}},
    {53, "Смена  пароля   "sv, "Администратора  "sv, {0x36, 0x33, 0x2B, 0x00}},
    {56, "  -xx/xx/xx:xx  "sv, "Vm ---------  m3"sv, {0x37, 0x38, 0x39, 0x00}},
    {57, "  -xx/xx/xx:xx  "sv, "Vb ---------  m3"sv, {0x37, 0x38, 0x3A, 0x00}},
    {59, "  -xx/xx/xx:xx  "sv, "Am ---------  m3"sv, {0x37, 0x3A, 0x3C, 0x00}},
    {60, "  -xx/xx/xx:xx  "sv, "Ab ---------  m3"sv, {0x37, 0x3B, 0x82, 0x00}},
    {61, "  K47 1 модуль  "sv, "   Выбор счетч.1"sv, {0x00, 0x41, 0x3E, 0x00}},
    {62, "  K47 2 модуль  "sv, "   Выбор счетч.2"sv, {0x00, 0x3D, 0x3E, 0x00}},
    {63, "коррекция       "sv, "времени  K47    "sv, {0x40, 0x65, 0x4C, 0x00}},
    {71, "p = -----   MПa "sv, "In = --------   "sv, {0x46, 0x47, 0x47, 0x00}},
    {76, "Интерфейс       "sv, "  9600 бод      "sv, {0x4D, 0x3F, 0x33, 0x00}},
    {81, " K =            "sv, "C  =            "sv, {0x4E, 0x50, 0x4F, 0x00}},
    {82, "TX              "sv, "RX              "sv, {0x52, 0x4E, 0x73, 0x00}},
    {84, "                "sv, "                "sv, {0x03, 0x54, 0x55, 0x00}},
    {86, "--/--/-- --:--  "sv, "                "sv, {0x55, 0x55, 0x57, 0x00}},
    {87, "--/--/-- --:--  "sv, "Rc         кг/m3"sv, {0x21, 0x56, 0x58, 0xFF}},
    {88, "--/--/-- --:--  "sv, "Xa          %   "sv, {0x22, 0x57, 0x59, 0xFF}},
    {89, "--/--/-- --:--  "sv, "Xy          %   "sv, {0x23, 0x58, 0x5A, 0xFF}},
    {90, "--/--/-- --:--  "sv, "C imp       м3/и"sv, {0x26, 0x59, 0x5B, 0xFF}},
    {91, "--/--/-- --:--  "sv, "Контакт  ------ "sv, {0x27, 0x5A, 0x5C, 0xFF}},
    {92, "--/--/-- --:--  "sv, "Wmin        m3/ч"sv, {0x28, 0x5B, 0x5D, 0xFF}},
    {93, "--/--/-- --:--  "sv, "Wmax        m3/ч"sv, {0x29, 0x5C, 0x5E, 0xFF}},
    {94, "--/--/-- --:--  "sv, "Pmin        MПa "sv, {0x74, 0x5D, 0x5F, 0xFF}},
    {95, "--/--/-- --:--  "sv, "Pmax        MПa "sv, {0x75, 0x5E, 0x60, 0xFF}},
    {96, "--/--/-- --:--  "sv, "Tmin            "sv, {0x76, 0x5F, 0x61, 0xFF}},
    {97, "--/--/-- --:--  "sv, "Tmax            "sv, {0x77, 0x60, 0x62, 0xFF}},
    {98, "--/--/-- --:--  "sv, "Контракт.    час"sv, {0x2A, 0x61, 0x63, 0xFF}},
    {99, "--/--/-- --:--  "sv, "Цикл изм.    сек"sv, {0x63, 0x62, 0x64, 0xFF}},
    {100, "--/--/-- --:--  "sv, "Pa         MПa  "sv, {0x30, 0x63, 0x65, 0xFF}},
    {101, "--/--/-- --:--  "sv, "Ta              "sv, {0x32, 0x64, 0x3F, 0xFF}},
    {104, "--/--/-- --:--  "sv, "KT              "sv, {0x80, 0x67, 0x69, 0xFF}},
    {105, "--/--/-- --:--  "sv, "KP              "sv, {0x7D, 0x68, 0x68, 0xFF}},
    {108, "K47№0XXXX   MПа "sv, "P№0XXXX max x.x "sv, {0x6C, 0x18, 0x7B, 0x00}},
};

// These rows fill what Table411 adds by growing the table from 116 to 135 records, so the numbers
// must run from 116 to 134 without a gap: a missing one would stay 36 zero bytes, and 135 would
// make at() throw. A further record needs kMenuRecordCount411 raised with it. One set serves all
// three languages, so the English table takes the Cyrillic МПа too. The control bytes of 125 to
// 127 last only in the English table; for the others Table411 changes the second and third, in 125
// from 0x7E to 0x7D.
const MenuRecordText kNew411[19] = {
    {116, "        Pmin MПа"sv, "                "sv, {0x74, 0x74, 0x74, 0x00}},
    {117, "        Pmax MПа"sv, "                "sv, {0x75, 0x75, 0x75, 0x00}},
    {118, "        Tmin `C "sv, "                "sv, {0x76, 0x76, 0x76, 0x00}},
    {119, "        Tmax `C "sv, "                "sv, {0x77, 0x77, 0x77, 0x00}},
    {120, "A[-]U[-]K[-]    "sv, "PTLi[-] PaTa[-] "sv, {0x78, 0x1B, 0x79, 0x00}},
    {121, "TLi[-] PLi[-]   "sv, "45L[-] LP[-]    "sv, {0x79, 0x78, 0x7A, 0x00}},
    {122, "E2Hz[-] M[-]    "sv, "Test[-]         "sv, {0x7A, 0x78, 0x56, 0x00}},
    {123, "Pb 0.101325 MПа "sv, "Tb 20.00 `C     "sv, {0x7B, 0x6C, 0x55, 0x00}},
    {124, "Z  =            "sv, "Zb =            "sv, {0x7B, 0x6C, 0x55, 0x00}},
    {125, "--/--/-- --:--  "sv, " A  ----------  "sv, {0x7E, 0x7E, 0x7E, 0xFF}},
    {126, "--/--/-- --:--  "sv, " B  ----------  "sv, {0x7F, 0x7E, 0x7E, 0xFF}},
    {127, "--/--/-- --:--  "sv, " C  ----------  "sv, {0x69, 0x69, 0x69, 0xFF}},
    {128, "--/--/-- --:--  "sv, " K1 ----------  "sv, {0x81, 0x81, 0x81, 0xFF}},
    {129, "--/--/-- --:--  "sv, " K2 ----------  "sv, {0x68, 0x68, 0x68, 0xFF}},
    {130, "  -xx/xx/xx:xx d"sv, "Vm ---------  m3"sv, {0x37, 0x3C, 0x83, 0x00}},
    {131, "  -xx/xx/xx:xx d"sv, "Vb ---------  m3"sv, {0x37, 0x82, 0x84, 0x00}},
    {132, "  -xx/xx/xx:xx d"sv, "Vq ---------  m3"sv, {0x37, 0x83, 0x85, 0x00}},
    {133, "  -xx/xx/xx:xx d"sv, "Am ---------  m3"sv, {0x37, 0x84, 0x86, 0x00}},
    {134, "  -xx/xx/xx:xx d"sv, "Ab ---------  m3"sv, {0x37, 0x85, 0x3C, 0x00}},
};

}  // namespace setupdesk::menutext
