// The header texts a 0B01 module's reports print above their tables, in
// English, Russian and Ukrainian (index = language): the viewer's page
// reports and the printed reports of sheetout carry the same head.
#pragma once

namespace basebrowse::headertext {

using Triple = const char* const[3];

inline constexpr Triple kVision = {"Vision PO print reports ", "Версия ПО печати отчетов ", "Версія ПЗ друку звітів "};
inline constexpr Triple kPrintWith = {"Print with ", "Печать с ", "Друк з "};
inline constexpr Triple kOn = {" on ", " по ", " по "};
inline constexpr Triple kCreated = {"Created: ", "Создан ", "Створений "};
inline constexpr Triple kFirm = {"Firm name ", "Название предприятия ", "Назва підприємства "};
inline constexpr Triple kAddress = {"Set address ", "     Адрес установки ", "     Адреса встановлення"};
inline constexpr Triple kGasMeter = {"Gaz Calc ", "        Счетчик газа ", "        Лічильник газу "};
inline constexpr Triple kCorrector = {"Gaz Corrector №", "Корректор газа №", "Коректор газу №"};
inline constexpr Triple kPressure = {" Pressure  №", " Датчик давления №", " Датчик тиску №"};
inline constexpr Triple kMPa = {" MPa ", " MПа ", "  MПа "};
inline constexpr Triple kContractHour = {"Contract hour", "Контрактный час ", "Контрактна година "};
inline constexpr Triple kGasCorrection = {
    "Gaz correction ( date new( old data )): ",
    "Коррекция состава газа ( дата уст. текущее ( предыдущее знач.)): ",
    "Корекцiя складу газу ( дата встан., поточне ( попереднє знач.)): "};
inline constexpr Triple kDensity = {"Gaz Ro:", "Плотность газа(pc): ", "Густина газу(pc): "};
inline constexpr Triple kDensityUnit = {"кg/m3", "кг/м3", "кг/м3"};
inline constexpr Triple kCarbonDioxide = {"C02 (Xy): ", "Диоксид углерода C02 (Xy): ", "Діоксид вуглецю C02 (Xy): "};

}  // namespace basebrowse::headertext
