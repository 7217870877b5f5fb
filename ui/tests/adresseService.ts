// The data layer's build settings pointed at the stand-in started for these tests, longer waits, and Node's own
// WebSocket, Blob, File and FormData in place of the document emulation's, which Node's fetch cannot
// send (the web view has real ones).
import { Blob, File } from "node:buffer";
import { configure } from "@testing-library/react";
import WebSocket from "ws";
import { inject, vi } from "vitest";

const service = inject("service");
vi.stubEnv("VITE_ADRESSE_SERVICE", service.url);
vi.stubEnv("VITE_CLE_SERVICE", service.cle);
vi.stubGlobal("WebSocket", WebSocket);
vi.stubGlobal("Blob", Blob);
vi.stubGlobal("File", File);
vi.stubGlobal("FormData", (await new Response(new URLSearchParams("a=1")).formData()).constructor);

// A page waits on the stand-in, which answers every service file running beside it: on a busy
// two-processor machine one round trip can take seconds, so a wait for what it brings is longer here.
configure({ asyncUtilTimeout: 15_000 });
