import { lazy, StrictMode, Suspense } from "react";
import { createRoot } from "react-dom/client";
import "./kit/polices.css";
import "./kit/kit.css";
import { appliquerTheme } from "./kit/theme";
import { ecouterErreurs } from "./shell/journal";
import { GardeErreur } from "./shell/GardeErreur";
import { EcranOuverture } from "./shell/EcranOuverture";

// The opening screen is all the first script draws; the root, with the hosted client and every
// screen after it, loads while it plays.
const Racine = lazy(() => import("./shell/Racine"));

ecouterErreurs();
appliquerTheme(null);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <GardeErreur>
      <Suspense fallback={<EcranOuverture />}>
        <Racine />
      </Suspense>
    </GardeErreur>
  </StrictMode>,
);
