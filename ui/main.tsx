import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import Racine from "./shell/Racine";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Racine />
  </StrictMode>,
);
