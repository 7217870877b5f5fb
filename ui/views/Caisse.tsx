// The register page: the register screen, the day view or the closures, as the tab asks.
import { Page, useContexte } from "../kit";
import { Encaisser } from "./caisse/Encaisser";

export default function PageCaisse({ ouvrir }: { ouvrir?: string }) {
  const { entreprise } = useContexte();
  if (!entreprise) return null;
  const avecTva = entreprise.tva_applicable !== false;
  const vue = ouvrir === "jour" || ouvrir === "clotures" ? ouvrir : "encaisser";
  return (
    <Page titre={vue === "clotures" ? "Clôtures" : vue === "jour" ? "Aujourd'hui" : "Caisse"} classe="page-caisse">
      {vue === "encaisser" && <Encaisser e={entreprise.id} avecTva={avecTva} />}
    </Page>
  );
}
