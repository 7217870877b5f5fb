// The finance page: one page, ten tabs chosen by the navigation parameter, one period shared by
// every tab, the header buttons and action menu, the intentions it answers and the forms it opens.
import { useEffect, useMemo, useState } from "react";
import { Bouton } from "../../kit/Bouton";
import { lireNombre } from "../../kit/format";
import { Page } from "../../kit/cadres";
import { useContexte, useIntention } from "../../kit/contexte";
import { MenuActions } from "../../kit/MenuActions";
import { toast } from "../../kit/toast";
import { Vide } from "../../kit/Vide";
import { dansPeriode, jourDe } from "../../ventes/finances";
import { type DocumentVente, type TypeDoc } from "../../ventes/documents";
import { useLignesEntieres } from "../../ventes/lignesEntieres";
import { preparerDocument } from "../../ventes/numerotation";
import { ResumeVentes } from "../commandes/ResumeVentes";
import { ventePayee } from "../commandes/ventes";
import { Graphique } from "../graphique/Carte";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { libellePeriode, periodePrecedente, PERIODES_FINANCES } from "../graphique/periodes";
import { usePeriode } from "../graphique/usePeriode";
import { vsPeriode } from "./affichage";
import { FormulaireAVenir } from "./AVenir";
import { EditeurDocument } from "./editeur/EditeurDocument";
import { BanniereRelances } from "./relances/BanniereRelances";
import type { Relance } from "./relances/messages";
import { ReglagesRelances } from "./relances/ReglagesRelances";
import { relancesEnvoyees, useRelancesAuto } from "./relances/useRelancesAuto";
import { actionPrincipale, entreesMenu, estOnglet, ONGLETS_COMPTA, type ActionCompta } from "./onglets";
import { useReglages } from "./reglages";
import { useLignes } from "../../donnees/useLignes";
import type { Vente } from "../../donnees/lignes";

interface Edition {
  document: DocumentVente;
  relancer: boolean;
  recurrente: boolean;
  cle: number;
}

type Formulaire = "modele-facture" | "modele-devis" | "modele-document" | "relances" | "comptable" | "export-csv" | "fec" | "depense" | "charge";

/** The forms still to come, by title; the reminder settings have their own form. */
const TITRES_FORMULAIRES: Record<Exclude<Formulaire, "relances">, string> = {
  "modele-facture": "Depuis un modèle",
  "modele-devis": "Depuis un modèle",
  "modele-document": "Modèle de document",
  comptable: "Envoyer au comptable",
  "export-csv": "Export comptable (CSV)",
  fec: "Fichier FEC",
  depense: "Nouvelle dépense",
  charge: "Nouvelle charge fixe",
};

let prochaineCle = 0;

export function PageCompta({ ouvrir }: { ouvrir?: string | null }) {
  const { entreprise, aller } = useContexte();
  const onglet = ouvrir || "synthese";
  const id = entreprise?.id;
  const [periode, setPeriode] = usePeriode("annee", "finances", PERIODES_FINANCES);
  const precedente = useMemo(() => periodePrecedente(periode), [periode]);

  const [edition, setEdition] = useState<Edition | null>(null);
  const [formulaire, setFormulaire] = useState<Formulaire | null>(null);
  const [aOuvrir, setAOuvrir] = useState<{ id: string; relancer: boolean } | null>(null);

  // The sales are read for the online sales tab only; the documents, reminders and settings on every
  // tab, for the reminders that leave while the page is displayed.
  const ventes = useLignesEntieres<Vente>("ventes", onglet === "ventes" ? id : null, { ordre: "date", desc: true });
  const factures = useLignesEntieres<DocumentVente>("factures", id, { ordre: "date_emission", desc: true });
  const relances = useLignesEntieres<Relance>("relances", id, { ordre: "created_at", desc: true });
  const { reglages, charge: reglagesCharges, enregistrer: enregistrerReglages } = useReglages();
  const auto = useRelancesAuto(factures.lignes, relances.lignes, reglages, factures.charge && relances.charge && reglagesCharges);
  const { lignes: stripe } = useLignes<{ type: string }>("connexions", edition ? id : null, {
    colonnes: "type", filtre: (q) => q.eq("type", "stripe").eq("etat", "connecte"),
  });

  const nouveauDocument = async (type: TypeDoc, valeurs: Record<string, unknown> = {}, recurrente = false) => {
    const { document, erreur } = await preparerDocument(entreprise, type, valeurs);
    if (erreur) toast(erreur);
    setEdition({ document, relancer: false, recurrente, cle: ++prochaineCle });
  };

  const donnees = (d: unknown) => (d && typeof d === "object" ? (d as Record<string, unknown>) : {});
  useIntention("facture", (d) => void nouveauDocument("facture", donnees(d)));
  useIntention("devis", (d) => void nouveauDocument("devis", donnees(d)));
  const demandeOuverture = (d: unknown) => {
    const { id: cible, relancer } = donnees(d);
    if (typeof cible === "string") setAOuvrir({ id: cible, relancer: relancer === true });
  };
  useIntention("ouvrir-facture", demandeOuverture);
  useIntention("ouvrir-devis", demandeOuverture);
  useIntention("depense", () => setFormulaire("depense"));

  useEffect(() => {
    if (!aOuvrir) return;
    const trouve = factures.lignes.find((f) => f.id === aOuvrir.id);
    if (!trouve) return;
    setEdition({ document: trouve, relancer: aOuvrir.relancer, recurrente: false, cle: ++prochaineCle });
    setAOuvrir(null);
  }, [aOuvrir, factures.lignes]);

  const agir = (action: ActionCompta) => {
    switch (action) {
      case "nouvelle-facture": return void nouveauDocument("facture");
      case "nouveau-devis": return void nouveauDocument("devis");
      case "recurrente": return void nouveauDocument("facture", {}, true);
      case "modele": return setFormulaire(onglet === "devis" ? "modele-devis" : "modele-facture");
      case "nouvelle-depense": return setFormulaire("depense");
      case "nouvelle-charge": return setFormulaire("charge");
      default: return setFormulaire(action);
    }
  };

  const titre = estOnglet(onglet) ? ONGLETS_COMPTA[onglet] : "Compta";
  const principale = actionPrincipale(onglet);
  const menu = onglet === "banque" ? [] : entreesMenu(onglet, reglages.relances_actif, libellePeriode(periode));
  const actions = (
    <>
      {onglet !== "charges" && <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_FINANCES} compact />}
      {onglet === "rapports" && <Bouton onClick={() => setFormulaire("comptable")}>Envoyer au comptable</Bouton>}
      {principale && <Bouton variante="principal" icone="plus" onClick={() => agir(principale.action)}>{principale.nom}</Bouton>}
      {menu.length > 0 && (
        <MenuActions items={menu.map((e) => (e === "-" ? e : { nom: e.nom, action: () => agir(e.action) }))} />
      )}
    </>
  );

  const duPeriode = useMemo(() => ventes.lignes.filter((v) => dansPeriode(periode)(v.date)), [ventes.lignes, periode]);
  const avant = useMemo(() => ventes.lignes.filter((v) => dansPeriode(precedente)(v.date)), [ventes.lignes, precedente]);
  const enSerie = (liste: Vente[]) => [{
    id: "brut", nom: "Payé par les clients",
    points: liste.filter(ventePayee).map((v) => ({ x: jourDe(v.date), y: lireNombre(v.brut) })),
  }];

  let corps = null;
  if (onglet === "ventes") {
    corps = (
      <ResumeVentes ventes={duPeriode} avant={avant} vs={vsPeriode(periode)}
        graphique={<Graphique type="barres" series={enSerie(duPeriode)} precedente={enSerie(avant)} periode={periode} format="euros" charge={ventes.charge} />} />
    );
  } else if (estOnglet(onglet)) {
    corps = <Vide icone="compta" titre={titre} texte="Cet onglet arrive dans une prochaine version." />;
  }

  const envoyerMaintenant = async () => {
    const n = await auto.envoyer(auto.aEnvoyer);
    if (n > 0) toast(relancesEnvoyees(n));
  };

  return (
    <Page titre={titre} actions={actions} classe="page-compta">
      {(onglet === "synthese" || onglet === "factures") && auto.aEnvoyer.length > 0 && (
        <BanniereRelances n={auto.aEnvoyer.length} boite={auto.boite?.email ?? null} envoi={auto.envoi}
          onEnvoyer={() => void envoyerMaintenant()} onBrancher={() => aller("mails")} />
      )}
      {corps}
      {edition && (
        <EditeurDocument key={edition.cle} f={edition.document} toutes={factures.lignes} relances={relances.lignes} reglages={reglages}
          stripe={stripe.length > 0} relancer={edition.relancer} recurrente={edition.recurrente} onFermer={() => setEdition(null)}
          onDupliquer={(valeurs) => void nouveauDocument((valeurs.type as TypeDoc) ?? "facture", valeurs)}
          onModele={() => setFormulaire("modele-document")} />
      )}
      {formulaire === "relances" && (
        <ReglagesRelances reglages={reglages} boite={auto.boite?.email ?? null} onEnregistrer={enregistrerReglages} onFermer={() => setFormulaire(null)} />
      )}
      {formulaire && formulaire !== "relances" && <FormulaireAVenir titre={TITRES_FORMULAIRES[formulaire]} onFermer={() => setFormulaire(null)} />}
    </Page>
  );
}
