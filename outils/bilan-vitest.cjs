// Reads Vitest JSON reports and prints their "passed failed" added up; a test file that failed without
// any failed test (it could not load, or a set-up step failed and its tests were skipped) counts as one
// failure, and so does a report that is missing. A test that passed only at a second try is named on
// the error output with the first line of its first error.
const fs = require("fs");
let passes = 0;
let echecs = 0;
for (const chemin of process.argv.slice(2)) {
  if (!fs.existsSync(chemin)) {
    echecs += 1;
    continue;
  }
  const r = JSON.parse(fs.readFileSync(chemin, "utf8"));
  const fichiersEnEchec = r.testResults.filter(
    (f) => f.status === "failed" && !f.assertionResults.some((a) => a.status === "failed"),
  ).length;
  for (const f of r.testResults) {
    for (const a of f.assertionResults) {
      if (a.status === "passed" && a.failureMessages.length > 0) {
        console.error(`réussi au second essai : ${a.fullName} — ${a.failureMessages[0].split("\n")[0]}`);
      }
    }
  }
  passes += r.numPassedTests;
  echecs += r.numFailedTests + fichiersEnEchec;
}
console.log(passes, echecs);
