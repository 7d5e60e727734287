// The program's texts as the page's tests expect them, written out here
// rather than taken from the program under test: its prompts as written,
// each ending in a blank, and its last lines.

export const gallons = 'Enter the amount of gasoline expended, in gallons: ';
export const start = "Enter the odometer's initial mileage reading: ";
export const end = "Enter the odometer's end mileage reading: ";
export const results = (milesPerGallon, kilometersPerLiter) => [
  `Miles traveled per gallon of gasoline: ${milesPerGallon}`,
  `Kilometers traveled per liter of gasoline: ${kilometersPerLiter}`,
];
export const invalid = [
  'Some of the data provided is invalid.',
  'Please restart the program and correct any faults.',
];
