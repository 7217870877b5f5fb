import { defineConfig } from "vitest/config";

// Exec to first paint beside a bare window: outside the test run, started by outils/mesurer-premier-affichage; it prints its figures.
export default defineConfig({
  test: {
    include: ["bench/premier-affichage.banc.ts"],
    fileParallelism: false,
    disableConsoleIntercept: true,
    hookTimeout: 90_000,
  },
});
