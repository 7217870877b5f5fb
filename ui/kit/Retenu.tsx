// A page's content drawn while what it shows first is still coming: hidden behind its placeholders,
// so that its own reads go out at once, and shown whole when `pret`, with nothing moving afterwards.
import type { ReactNode } from "react";
import { Squelette } from "./Squelette";

export function Retenu({ pret, children }: { pret: boolean; children: ReactNode }) {
  return (
    <>
      {!pret && (
        <>
          <Squelette type="chiffres" lignes={5} />
          <Squelette type="tableau" lignes={8} />
        </>
      )}
      <div className="retenu" hidden={!pret}>
        {children}
      </div>
    </>
  );
}
