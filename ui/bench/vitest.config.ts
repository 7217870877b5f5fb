import { defineConfig } from "vitest/config";

// The interface's benchmarks: figures printed, nothing passes or fails on a time.
export default defineConfig({
  test: {
    include: ["bench/**/*.mesure.ts"],
    environment: "node",
    testTimeout: 600_000,
  },
});
