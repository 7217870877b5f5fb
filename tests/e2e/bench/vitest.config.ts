import { defineConfig } from "vitest/config";

// The window benchmark: outside the test run, started by outils/mesurer-fenetre; it prints its figures.
export default defineConfig({
  test: {
    include: ["bench/**/*.mesure.ts"],
    fileParallelism: false,
    disableConsoleIntercept: true,
    hookTimeout: 90_000,
  },
});
