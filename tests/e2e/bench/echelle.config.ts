import { defineConfig } from "vitest/config";

// The window at a firm's sizes: outside the test run, started by outils/mesurer-echelle; it prints its figures.
export default defineConfig({
  test: {
    include: ["bench/echelle.banc.ts"],
    fileParallelism: false,
    disableConsoleIntercept: true,
    hookTimeout: 180_000,
  },
});
