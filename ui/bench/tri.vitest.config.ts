import { defineConfig } from "vitest/config";

// The mail sorting's benchmark: passes against the local stand-in of the hosted service, the batch
// command played by a fake folder; figures printed, nothing passes or fails on a time.
export default defineConfig({
  test: {
    include: ["bench/triMails.mesure.ts"],
    environment: "jsdom",
    testTimeout: 600_000,
    globalSetup: ["tests/serviceLocal.ts"],
    setupFiles: ["tests/installation.ts", "tests/adresseService.ts"],
  },
});
