// Reads a Vitest JSON report and prints "passed failed"; a test file that failed without any failed
// test (it could not load, or a set-up step failed and its tests were skipped) counts as one failure.
const r = JSON.parse(require("fs").readFileSync(process.argv[2], "utf8"));
const fichiersEnEchec = r.testResults.filter(
  (f) => f.status === "failed" && !f.assertionResults.some((a) => a.status === "failed"),
).length;
console.log(r.numPassedTests, r.numFailedTests + fichiersEnEchec);
