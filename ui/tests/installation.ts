// Set-up shared by every interface test file.
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

// Pages wait on several promises before they show what a test looks for; on a loaded machine that
// can take more than the library's one second.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
  globalThis.localStorage?.clear();
});
