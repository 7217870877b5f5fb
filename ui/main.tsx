import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./kit/polices.css";
import "./kit/kit.css";
import { appliquerTheme } from "./kit/theme";
import { ecouterErreurs } from "./shell/journal";
import { GardeErreur } from "./shell/GardeErreur";
import Racine from "./shell/Racine";

ecouterErreurs();
appliquerTheme(null);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <GardeErreur>
      <Racine />
    </GardeErreur>
  </StrictMode>,
);
