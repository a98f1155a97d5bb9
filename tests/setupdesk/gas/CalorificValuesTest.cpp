// Calorific values from density, nitrogen and carbon dioxide, the method's
// range of the gross value, and their texts with either decimal separator.
#include <gtest/gtest.h>

#include "setupdesk/gas/Aga8Engine.h"
#include "setupdesk/gas/CalorificValues.h"
#include "support/Scopes.h"

using namespace setupdesk;

TEST(CalorificValues, FromDensityNitrogenAndCarbonDioxide) {
  const CalorificValues v = CalorificFromDensity(0.68, 0.8858, 0.0668);
  EXPECT_NEAR(v.Hmax, 37.07, 0.005);
  EXPECT_NEAR(v.Hmin, 33.40, 0.005);
  // More inert gas, less heat.
  EXPECT_LT(CalorificFromDensity(0.68, 5, 0.0668).Hmax, v.Hmax);
  EXPECT_LT(CalorificFromDensity(0.68, 0.8858, 5).Hmin, v.Hmin);
}

TEST(CalorificValues, MethodRangeOfGrossValue) {
  // Each row is a method, a gross value and whether it must be flagged. Method 0 takes 32 to 40
  // with both ends allowed, so 31.99 is out and 32 is in. The value 41 is out there yet passes
  // under methods 1 and 2, and method -1 has no range, so even 100 passes.
  struct Case {
    int method;
    double hmax;
    bool red;
  } cases[] = {
      {0, 37.07, false}, {0, 41, true}, {0, 40, false}, {0, 31.99, true}, {0, 32, false},
      {1, 41, false},    {1, 48.01, true}, {1, 19.99, true}, {2, 41, false}, {2, 48.5, true},
      {-1, 100, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HmaxOutOfRange(c.method, c.hmax), c.red) << c.method << " " << c.hmax;
}

TEST(CalorificValues, TextsOfPureMethane) {
  Aga8Engine engine;
  SGasComposition_K47 methane{};
  // A fraction of 1 is the whole gas, and the braces above leave the other components at zero.
  methane.Fraction[0] = 1;
  engine.SetComposition(methane);
  {
    testsupport::DecimalSeparatorScope comma(',');
    // The second argument picks the unit text: 0 gives MJ/m3, while 1 and 2 share the Cyrillic
    // one.
    EXPECT_EQ(CalorificText(engine.Hmin, 0), "33,41 MJ/m3");
    EXPECT_EQ(CalorificText(engine.Hmax, 0), "37,10 MJ/m3");
    EXPECT_EQ(CalorificText(engine.Hmax, 1), "37,10 MДж/м3");
    EXPECT_EQ(CalorificText(engine.Hmax, 2), "37,10 MДж/м3");
  }
  testsupport::DecimalSeparatorScope point('.');
  EXPECT_EQ(CalorificText(engine.Hmin, 0), "33.41 MJ/m3");
}
