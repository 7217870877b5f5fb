import { defineConfig } from "vitest/config";

// The mails page benchmark: outside the test run, started by outils/mesurer-mails; it prints its figures.
export default defineConfig({
  test: {
    include: ["bench/mails.banc.ts"],
    fileParallelism: false,
    disableConsoleIntercept: true,
    hookTimeout: 180_000,
    testTimeout: 600_000,
  },
});
