// Reads a Vitest JSON report and prints "passed failed"; a file that failed to load counts as failed.
const r = JSON.parse(require("fs").readFileSync(process.argv[2], "utf8"));
const suitesEnEchec = r.testResults.filter((f) => f.status === "failed" && f.assertionResults.length === 0).length;
console.log(r.numPassedTests, r.numFailedTests + suitesEnEchec);
