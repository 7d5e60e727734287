/* The same dialogue in plain C stdio: the cost floor a C++ program of this
   size is compared with. */
#include <stdio.h>

/* Reads three numbers with scanf, each after a flushed prompt, then prints both economy figures
   with %g or the invalid-data message. */
int main(void) {
  const double kilometersPerMile = 1.6025641025641026;
  const double litersPerGallon = 3.7842951750236522;
  double gasGallons = 0.0;
  double mileageStart = 0.0;
  double mileageEnd = 0.0;
  int readings = 0;

  fputs("Enter the amount of gasoline expended, in gallons: ", stdout);
  fflush(stdout);
  /* A result of 1 counts as a reading; a failed or ended reading (0 or EOF) adds nothing and
     leaves the variable at 0.0. */
  readings += scanf("%lf", &gasGallons) == 1;
  fputs("Enter the odometer's initial mileage reading: ", stdout);
  fflush(stdout);
  readings += scanf("%lf", &mileageStart) == 1;
  fputs("Enter the odometer's end mileage reading: ", stdout);
  fflush(stdout);
  readings += scanf("%lf", &mileageEnd) == 1;

  const double milesTraveled = mileageEnd - mileageStart;
  /* For 10 gallons with readings 1000 and 1300 this prints 300 / 10 = 30; a zero or negative
     distance or fuel is invalid. */
  if (readings == 3 && milesTraveled > 0 && gasGallons > 0) {
    printf("\nMiles traveled per gallon of gasoline: %g",
           milesTraveled / gasGallons);
    printf(
        "\nKilometers traveled per liter of gasoline: %g\n\n",
        (milesTraveled * kilometersPerMile) / (gasGallons * litersPerGallon));
  } else {
    fputs(
        "\nSome of the data provided is invalid.\n"
        "Please restart the program and correct any faults.\n\n",
        stdout);
  }
  return 0;
}
