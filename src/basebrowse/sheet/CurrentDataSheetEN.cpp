// The English current-data sheet.
#include "basebrowse/ConfigValueTexts.h"
#include "basebrowse/sheet/CurrentDataSheet.h"
#include "basebrowse/sheet/SheetBlock.h"

namespace basebrowse {

using namespace sheet;

// Builds the English current-data sheet by walking one block in print order and appending lines
// and format steps to a writer, whose list becomes the result. Reads through the module offsets
// depend on the module number, so that number is checked before the first such read; reads at
// literal offsets take the same bytes for either module. A second function flattens a finished
// sheet to one string per step, which keeps the format steps visible when sheets are compared as
// text.
std::vector<std::string> SheetText(const TSheet& sheet) {
  std::vector<std::string> lines;
  // Each step gives exactly one string, so element i of the result is step i of the sheet. The
  // text of a format step is dropped.
  for (const TSheetStep& s : sheet)
    lines.push_back(s.Kind == TSheetStep::Line ? s.Text : s.Kind == TSheetStep::Emphasis ? "<emphasis>" : "<shrink>");
  return lines;
}

TSheet CurrentDataSheetEN(const uint8_t* data, size_t size, const TSheetModule& module) {
  TSheetWriter w(data, size, module);
  // The three lambdas only forward to the writer, so the order of calls below is the order of
  // steps in w.out.
  auto line = [&](const std::string& text) { w.Line(text); };
  auto emphasis = [&] { w.Emphasis(); };
  auto shrink = [&] { w.Shrink(); };
  const TBlock& b = w.b;
  const int m = module.ModuleNumber;

  emphasis();
  line("        Corrector of gas K47. fact. num №0" + Int(module.SerialDevice));
  // This line is printed before the module number is checked, so the 1 is added in 64 bits:
  // 2147483647 becomes 2147483648 instead of overflowing an int. The version is kept in
  // hundredths: 215 prints as 2.15.
  line("        Identificator: " + Int(module.IDDevice) + " v." + Fixed(module.Version * 0.01, 2) + " module " +
       Int(int64_t(m) + 1));
  // A corrector has two modules: another number has no entries to read.
  if (m != 0 && m != 1) {
    line("        Module number out of range.");
    return w.out;
  }
  const TOffsets o(m);
  const int k = m;  // the module's own entry for its contact and factor
  // k equals m, so own and o give the same offsets, and reads through either stay with one module.
  const TOffsets own(k);
  line("        Enterprise  :  " + b.Text(0, 80));
  line("        Address of installation :  " + b.Text(85, 80));
  // A non-zero byte means that no pressure sensor is fitted, so its number is left out. The same
  // byte chooses the wording of the preset pressure further down.
  if (b.U8(o.limits + 2) != 0) line("        Sensor pressure not installed, used constant.");
  else line("        fabr. number of pressure sensor  №0" + Int(b.I32(280)));
  line("        Diameter of pipeline DN" + Int(b.U16(284)));
  emphasis();
  line("        CURRENT CONFIG");
  line("        Gas meter :  " + b.Text(170, 40));
  line("        Q min   = " + Milli(b.U32(o.setup + 12), 2) + " m3/h");
  line("        Q max   = " + Milli(b.U32(o.setup + 16), 1) + " m3/h");
  // Whole-number division: a divisor of 100 gives 40, and one above 4096 gives 0. Zero skips the
  // line, which also avoids dividing by zero.
  if (const uint16_t divisor = b.U16(o.setup + 2)) line("        Time out contact = " + Int(4096 / divisor) + " Hz");
  line(b.U16(own.totals + 48) & 0x01 ? "        Type of meter contact  = normally opened"
                                      : "        Type of meter contact  = normally closed");
  // The factor only decides whether a pulse value is shown; the value itself is a stored integer
  // at setup + 8, not the inverse of the factor.
  if (b.F32(own.setup + 4) != 0)
    line("        Factor conversion  = " + Fixed(b.F32(o.setup + 4), 3) + " pulse / m3 (  Value of pulse  = " +
         Milli(b.U32(o.setup + 8), 6) + " m3 / pulse )");
  else
    line("        Value of pulse  = not installed");
  // Bit 3 is inverted: set means off. Flags of 0x09 therefore give a normally opened contact above
  // and OFF here.
  line(b.U16(o.totals + 48) & 0x08
           ? "        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - OFF."
           : "        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - ON.");
  line("        P min   = " + Fixed(b.F32(o.limits + 4), 3) + " MPa");
  line("        P max   = " + Fixed(b.F32(o.limits + 8), 3) + " MPa");
  line("        T min   = " + Fixed(b.F32(o.limits + 12), 3) + " К / " + Celsius(b.F32(o.limits + 12), 3) + " `C");
  line("        T max   = " + Fixed(b.F32(o.limits + 16), 3) + " К / " + Celsius(b.F32(o.limits + 16), 3) + " `C");
  line("        Contract hour : " + Int(b.U8(287)));
  // A block too short to reach this byte reads as 0 here and so names NX19, not the unknown
  // method.
  switch (b.U8(o.limits + 3)) {
    case 0: line("        Method of calculation : NX19 mod. "); break;
    case 1: line("        Method of calculation : GERG-91 mod. "); break;
    case 2: line("        Method of calculation : AGA8-92DC "); break;
    default: line("        Method of calculation : ???????????"); break;
  }
  line("        Density Ro                  = " + Fixed(b.F32(o.state + 68), 5) + " kg/m3");
  line("        Nitrogen Xa ( N2 )          = " + Fixed(b.F32(o.state + 60), 4) + " %");
  line("        Diocside Carbon Xy ( CO2 )  = " + Fixed(b.F32(o.state + 64), 4) + " %");
  line("        Cycle of measurement  = " + Int(b.U8(286)) + " sec.");
  line(kBlankLine);
  emphasis();
  line("        PROTOCOL OF CURRENT VALUES");
  shrink();
  line(kBlankLine);
  line("        Current Time           : " + DateTimeText(b.U32(542)));
  line("        Working Time           : " + ViewHMS(b.U32(546)));
  line("        Time of LCD operation  : " + ViewHMS(b.U32(550)));
  line("        Time of emergency work : " + ViewHMS(b.U32(o.totals + 106)));
  line(kSeparator);
  // The five volumes are doubles lying 8 bytes apart at totals + 0 to + 32. The 32-bit flow
  // follows at + 40, then 16-bit words at + 44, + 46 (edit counts) and + 48 (flags).
  line("        Working volume (counter)         = " + Fixed(b.F64(o.totals), 1) + " m3");
  line("        Total volume (counter + V(Qmin)) = " + Fixed(b.F64(o.totals + 8), 1) + " m3");
  line("        Converted volume                 = " + Fixed(b.F64(o.totals + 16), 1) + " m3");
  line("        Emergency working volume         = " + Fixed(b.F64(o.totals + 24), 1) + " m3");
  line("        AEmergency converted volume      = " + Fixed(b.F64(o.totals + 32), 1) + " m3");
  line(kSeparator);
  const uint32_t flow = b.U32(o.totals + 40);
  line("        Working flowrate    = " + Milli(flow, 3) + " m3/h");
  // The converted flow is not read but computed: the raw flow in thousandths times the correction
  // factor printed below. A raw 12500 with a factor of 2 gives 12.5 * 2 = 25.000.
  line("        Converted flowrate  = " + Fixed(flow * 0.001 * double(b.F32(o.state + 16)), 3) + " m3/h");
  line(kSeparator);
  line("        Working pressure      = " + Fixed(b.F32(o.state + 4), 5) + " MPa / " + KPa(b.F32(o.state + 4)) + " kPa");
  line("        Working a temperature = " + Fixed(b.F32(o.state), 5) + " К / " + Celsius(b.F32(o.state), 3) + " `C");
  // Bit 0 stands for the pressure reading and bit 1 for the temperature. A set bit replaces the
  // number with "error", so a value of 3 hides both.
  const uint8_t alarms = b.U8(o.totals + 122);
  if (alarms & 0x01) line("        Current pressure      =  error");
  else
    line("        Current pressure      =  " + Fixed(b.F32(o.state + 8), 5) + " МПа ( " + KPa(b.F32(o.state + 8)) +
         " kПа )");
  if (alarms & 0x02) line("        Current temperature   = error");
  else
    line("        Current temperature   = " + Fixed(b.F32(o.state + 12), 3) + " К ( " + Celsius(b.F32(o.state + 12), 3) +
         " `C )");
  line("        Factor to compressibility  = " + Fixed(b.F32(o.state + 20), 6));
  line("        Factor to correction       = " + Fixed(b.F32(o.state + 16), 6));
  line(kSeparator);
  line("        Number of 'Operator' Editions      = " + Int(b.U16(o.totals + 44)));
  line("        Number of 'Administrator' Editions = " + Int(b.U16(o.totals + 46)));
  line(kSeparator);
  w.DeferredInput("        Date remitted input : ",
                  "        Remitted entering: Density    =  ", "        Remitted entering: Xa ( N2 )  = ",
                  "        Remitted entering: Xy ( CO2 ) = ", " кг/м3");
  w.Factors();
  const uint16_t mode = b.U16(384);
  // The last-value mode has no bit of its own: it is on only while bits 6 and 7 are both clear. A
  // mode of 0x0040 gives OFF here and ON for the limits; 0x0080 gives OFF here and ON for the
  // constants.
  line(mode & 0x00C0 ? "        Mode: At the emergency to use a last working value before the damage - OFF."
                     : "        Mode: At the emergency to use a last working value before the damage - ON.");
  line(mode & 0x0040 ? "        Mode: At emergency to use value of limits Tmin,max  Pmin,max - ON."
                     : "        Mode: At emergency to use value of limits Tmin,max  Pmin,max - OFF.");
  const float pa = b.F32(o.state + 72);
  // Without a sensor the preset pressure is simply the value in use, so no ON or OFF is shown;
  // otherwise bit 7 decides, as it does for the temperature constant.
  if (b.U8(o.limits + 2) != 0)
    line("        Preset Pressure     = " + Fixed(pa, 5) + " МПа ( " + KPa(pa) + " kПа )");
  else
    line("        Mode: pressure Constant исп. at emergency, Ра    = " + Fixed(pa, 5) + " MPa (  " + KPa(pa) +
         (mode & 0x0080 ? " kPa ) - ON." : " kPa ) - OFF."));
  const float ta = b.F32(o.limits + 36);
  if (mode & 0x0080)
    line("        Mode: temperature Constant  at emergency, Та = " + Fixed(ta, 2) + " К ( " + Celsius(ta, 2) +
         " `C ) - ON.");
  else
    line("        Mode: temperature Constant  at emergency, Ta = " + Fixed(ta, 2) + " К ( " + Celsius(ta, 2) +
         " `C ) - OFF.");
  line("        Automatic transition on year term  : " + DateTimeText(b.U32(528)));
  line("        Automatic transition for winter period  : " + DateTimeText(b.U32(532)));
  line(kSeparator);
  line("        Date of editings and values of composition of gas");
  w.CompositionEdits("kg/m3");
  line(kSeparator);
  w.SettingEdit("            User: ", 1240);
  w.SettingEdit("          Admin.: ", 1256);
  line("        Add options:");
  // The polarity differs among these three bits: 0x0100 and 0x0400 switch a range off when set,
  // while 0x0200 switches the archive check on. A mode of 0 prints ON, ON, OFF.
  line(mode & 0x0100 ? "        Mode: Operating range of temperatures of method of calculation 250...340К - OFF."
                     : "        Mode: Operating range of temperatures of method of calculation 250...340К - ON.");
  line(mode & 0x0400 ? "        Mode: Operating range of pressures of method of calculation = 0.1...12МПа - OFF"
                     : "        Mode: Operating range of pressures of method of calculation = 0.1...12МПа - ON");
  line(mode & 0x0200 ? "        Mode: Checking 45 day of archive of emergencies - ON"
                     : "        Mode: Checking 45 day of archive of emergencies - OFF");
  w.Representatives("        Representative `Supplier`:  ", "        Representative `Consumer`:  ");
  return w.out;
}

}  // namespace basebrowse
