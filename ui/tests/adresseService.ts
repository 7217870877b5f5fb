// The data layer's build settings pointed at the stand-in started for these tests, and Node's own
// WebSocket, Blob, File and FormData in place of the document emulation's, which Node's fetch cannot
// send (the web view has real ones).
import { Blob, File } from "node:buffer";
import WebSocket from "ws";
import { inject, vi } from "vitest";

const service = inject("service");
vi.stubEnv("VITE_ADRESSE_SERVICE", service.url);
vi.stubEnv("VITE_CLE_SERVICE", service.cle);
vi.stubGlobal("WebSocket", WebSocket);
vi.stubGlobal("Blob", Blob);
vi.stubGlobal("File", File);
vi.stubGlobal("FormData", (await new Response(new URLSearchParams("a=1")).formData()).constructor);
