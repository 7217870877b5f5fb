// Imported first by the tests that read dates: every date and formatter then works in Paris time,
// as the firms using the program do.
process.env.TZ = "Europe/Paris";
