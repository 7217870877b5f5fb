// The finance page: one page, ten tabs chosen by the navigation parameter, one period shared by
// every tab, the header buttons and action menu, the intentions it answers and the forms it opens.
import { useEffect, useMemo, useState } from "react";
import { Bouton } from "../../kit/Bouton";
import { Page } from "../../kit/cadres";
import { useContexte, useIntention } from "../../kit/contexte";
import { MenuActions } from "../../kit/MenuActions";
import { toast } from "../../kit/toast";
import { agirAvecToast } from "../../kit/useAction";
import { Vide } from "../../kit/Vide";
import { dansPeriode } from "../../ventes/finances";
import { type DocumentVente, type TypeDoc } from "../../ventes/documents";
import { useLignesEntieres } from "../../ventes/lignesEntieres";
import { preparerDocument } from "../../ventes/numerotation";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { libellePeriode, periodePrecedente, PERIODES_FINANCES } from "../graphique/periodes";
import { usePeriode } from "../graphique/usePeriode";
import { EditeurDocument } from "./editeur/EditeurDocument";
import { ListeDocuments } from "./listes/ListeDocuments";
import { ChoixModele } from "./modeles/ChoixModele";
import { EditeurModele } from "./modeles/EditeurModele";
import { estRecurrence, modeleDuDocument, valeursDuModele, type ModeleDocument } from "../../ventes/modeles";
import { BanniereRelances } from "./relances/BanniereRelances";
import { ReglagesRelances } from "./relances/ReglagesRelances";
import { relancesEnvoyees, useRelancesAuto } from "./relances/useRelancesAuto";
import { OngletBanque } from "./banque/OngletBanque";
import { OngletBrenmoorPlus } from "./brenmoorplus/OngletBrenmoorPlus";
import { useBanque } from "./banque/useBanque";
import { lierDepense } from "./banque/ecritures";
import { OngletCharges } from "./charges/OngletCharges";
import { DEPENSE_VIDE, EditeurDepense } from "./depenses/EditeurDepense";
import { preparerCharges } from "./depenses/ecritures";
import { ListeDepenses } from "./depenses/ListeDepenses";
import { OngletRapports } from "./rapports/OngletRapports";
import { OngletSynthese } from "./synthese/OngletSynthese";
import { OngletRecevoir } from "./recevoir/OngletRecevoir";
import { VentesEnLigne } from "./synthese/VentesEnLigne";
import { EnvoiCompta } from "./export/EnvoiCompta";
import { enregistrerFec, exporterCompta, fecDe, lireDonneesCompta, type DonneesCompta } from "./export/ecritures";
import { actionPrincipale, entreesMenu, estOnglet, ONGLETS_COMPTA, type ActionCompta } from "./onglets";
import { useReglages } from "./reglages";
import { useLignes, useNombre } from "../../donnees/useLignes";
import type { Vente } from "../../donnees/lignes";
import { facturesARecevoir, ventesDeLOnglet } from "./lecturesOnglets";
import { depenseDepuis, type ChargeFixe, type Depense, type MouvementBanque } from "../../ventes/depenses";
import type { VersementPrevu, VersementRecu } from "../../ventes/encaissements";

interface Edition {
  document: DocumentVente;
  relancer: boolean;
  recurrente: boolean;
  cle: number;
}

type Formulaire = "relances";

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
  const [depense, setDepense] = useState<Partial<Depense> | null>(null);
  const [nouvelleCharge, setNouvelleCharge] = useState(0);
  const [envoiCompta, setEnvoiCompta] = useState<DonneesCompta | null>(null);
  const [modele, setModele] = useState<ModeleDocument | null>(null);
  const [choixModele, setChoixModele] = useState<"facture" | "devis" | null>(null);

  // Each table is read once something needs it: the sales a tab weighs for the online sales, the money
  // to receive and the projections, the expenses, payouts and charges for the tabs that show them; the documents, reminders and settings
  // on every tab, for the reminders that leave while the page is displayed. The overview and the
  // reports ask the service for their sums instead of reading the sales and expenses.
  const rapports = onglet === "rapports";
  const synthese = onglet === "synthese";
  const recevoir = onglet === "recevoir";
  const chiffres = rapports || synthese || recevoir;
  const projections = onglet === "brenmoorplus";
  const ventes = useLignes<Vente>("ventes", onglet === "ventes" || recevoir || projections ? id : null, {
    ...ventesDeLOnglet(onglet, periode, precedente),
    ordre: "date",
    desc: true,
  });
  const { nombre: nombreVentes, charge: ventesComptees } = useNombre("ventes", onglet === "ventes" ? id : null);
  const banque = onglet === "banque";
  // Money to receive reads the invoices it weighs, and whether any was ever paid; the bank reads
  // what it weighs itself (banque/lectures.ts); the other tabs read their own.
  const aRecevoir = useLignes<DocumentVente>("factures", recevoir ? id : null, {
    ...facturesARecevoir(periode, precedente),
    ordre: "date_emission",
    desc: true,
  });
  const unePayee = useLignes<{ id: string }>("factures", recevoir ? id : null, {
    colonnes: "id",
    limite: 1,
    filtre: (q) => q.eq("type", "facture").eq("statut", "payee"),
  });
  const listes = onglet === "factures" || onglet === "devis";
  const modeles = useLignesEntieres<ModeleDocument>("factures_modeles", listes ? id : null, { ordre: "nom" });
  const { reglages, charge: reglagesCharges, enregistrer: enregistrerReglages } = useReglages();
  const auto = useRelancesAuto(reglages, reglagesCharges);
  const { lignes: stripe } = useLignes<{ type: string }>("connexions", edition ? id : null, {
    colonnes: "type",
    filtre: (q) => q.eq("type", "stripe").eq("etat", "connecte"),
  });
  const depenses = useLignesEntieres<Depense>("depenses", onglet === "depenses" ? id : null, { ordre: "date", desc: true });
  const recus = useLignesEntieres<VersementRecu>("versements_recus", chiffres ? id : null, { ordre: "recu_le", desc: true, unique: "cle" });
  const prevus = useLignesEntieres<VersementPrevu>("versements_prevus", chiffres ? id : null, { ordre: "date" });
  const charges = useLignesEntieres<ChargeFixe>("charges_fixes", onglet === "charges" || synthese || banque ? id : null, {
    ordre: "libelle",
  });
  const mouvements = useLignesEntieres<MouvementBanque>("banque_mouvements", onglet === "charges" ? id : null, {
    ordre: "date",
    desc: true,
  });
  const b = useBanque(banque, charges.lignes, periode);
  // An expense created from a bank debit is linked to it once saved.
  const [depuisMouvement, setDepuisMouvement] = useState<MouvementBanque | null>(null);
  const creerDepuisMouvement = (m: MouvementBanque) => {
    setDepuisMouvement(m);
    setDepense(depenseDepuis(m));
  };
  const lierDepenseCreee = async (d: Depense) => {
    if (!depuisMouvement) return;
    await agirAvecToast(() => lierDepense(depuisMouvement, d.id), "Dépense créée et rapprochée");
  };

  // Before expenses are shown, the server turns the fixed charges' due dates reached since into expenses.
  const montreDepenses = ["synthese", "depenses", "charges", "rapports"].includes(onglet);
  useEffect(() => {
    if (id && montreDepenses) preparerCharges(id).catch(() => null);
  }, [id, montreDepenses]);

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
  useIntention("depense", () => setDepense(DEPENSE_VIDE));

  const { lignes: demande } = useLignes<DocumentVente>("factures", aOuvrir ? id : null, {
    filtre: (q) => q.eq("id", aOuvrir?.id),
    cle: aOuvrir?.id,
    limite: 1,
  });
  useEffect(() => {
    if (!aOuvrir) return;
    const trouve = demande.find((f) => f.id === aOuvrir.id);
    if (!trouve) return;
    setEdition({ document: trouve, relancer: aOuvrir.relancer, recurrente: false, cle: ++prochaineCle });
    setAOuvrir(null);
  }, [aOuvrir, demande]);

  const exporter = async (action: "fec" | "export-csv" | "comptable") => {
    if (!entreprise) return;
    await agirAvecToast(async () => {
      const donnees = await lireDonneesCompta(entreprise.id);
      if (action === "comptable") return setEnvoiCompta(donnees);
      if (action === "export-csv") {
        if (await exporterCompta(entreprise, donnees, periode)) toast("Export enregistré");
        return;
      }
      const fichier = await fecDe(entreprise, donnees, periode);
      if (fichier.lignes === 0) return toast(`Aucune écriture sur ${libellePeriode(periode)}`);
      const lignes = await enregistrerFec(fichier);
      if (lignes !== null) toast(`FEC ${libellePeriode(periode)} enregistré · ${lignes} lignes`);
    });
  };

  const agir = (action: ActionCompta) => {
    switch (action) {
      case "nouvelle-facture":
        return void nouveauDocument("facture");
      case "nouveau-devis":
        return void nouveauDocument("devis");
      case "recurrente":
        return void nouveauDocument("facture", {}, true);
      case "modele":
        return setChoixModele(onglet === "devis" ? "devis" : "facture");
      case "nouvelle-depense":
        return setDepense(DEPENSE_VIDE);
      case "nouvelle-charge":
        return setNouvelleCharge((n) => n + 1);
      case "fec":
      case "export-csv":
      case "comptable":
        return void exporter(action);
      default:
        return setFormulaire(action);
    }
  };

  const titre = estOnglet(onglet) ? ONGLETS_COMPTA[onglet] : "Compta";
  const principale = actionPrincipale(onglet);
  const menu = onglet === "banque" ? [] : entreesMenu(onglet, reglages.relances_actif, libellePeriode(periode));
  const actions = (
    <>
      {onglet !== "charges" && <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_FINANCES} compact />}
      {onglet === "rapports" && <Bouton onClick={() => agir("comptable")}>Envoyer au comptable</Bouton>}
      {banque && b.actions}
      {principale && (
        <Bouton variante="principal" icone="plus" onClick={() => agir(principale.action)}>
          {principale.nom}
        </Bouton>
      )}
      {menu.length > 0 && <MenuActions items={menu.map((e) => (e === "-" ? e : { nom: e.nom, action: () => agir(e.action) }))} />}
    </>
  );

  const duPeriode = useMemo(() => ventes.lignes.filter((v) => dansPeriode(periode)(v.date)), [ventes.lignes, periode]);
  const avant = useMemo(() => ventes.lignes.filter((v) => dansPeriode(precedente)(v.date)), [ventes.lignes, precedente]);

  let corps = null;
  if (listes) {
    const type = onglet === "devis" ? "devis" : "facture";
    corps = (
      <ListeDocuments
        type={type}
        periode={periode}
        modeles={modeles.lignes}
        onOuvrir={(d) => setAOuvrir({ id: d.id, relancer: false })}
        onNouvelle={() => void nouveauDocument(type)}
        onModele={() => setChoixModele(type)}
        onEditerModele={setModele}
        charge={modeles.charge}
      />
    );
  } else if (onglet === "ventes") {
    corps = (
      <VentesEnLigne
        ventes={duPeriode}
        avant={avant}
        aDesVentes={nombreVentes > 0}
        periode={periode}
        onPeriode={setPeriode}
        charge={ventes.charge && ventesComptees}
      />
    );
  } else if (onglet === "depenses") {
    corps = (
      <ListeDepenses
        liste={depenses.lignes.filter((d) => dansPeriode(periode)(d.date))}
        listeAvant={depenses.lignes.filter((d) => dansPeriode(precedente)(d.date))}
        periode={periode}
        onOuvrir={setDepense}
        onNouvelle={() => setDepense(DEPENSE_VIDE)}
        charge={depenses.charge}
      />
    );
  } else if (synthese) {
    corps = (
      <OngletSynthese
        charges={charges.lignes}
        recus={recus.lignes}
        prevus={prevus.lignes}
        periode={periode}
        periodicite={reglages.periodicite_urssaf}
        onOnglet={(o) => aller("compta", o)}
        onFacture={(f) => f.id && setAOuvrir({ id: f.id, relancer: false })}
        onNouvelleFacture={() => agir("nouvelle-facture")}
        onDepense={() => setDepense(DEPENSE_VIDE)}
        onConnexions={() => aller("connexions")}
        charge={charges.charge && recus.charge && prevus.charge && reglagesCharges}
      />
    );
  } else if (recevoir) {
    corps = (
      <OngletRecevoir
        ventes={ventes.lignes}
        factures={aRecevoir.lignes}
        dejaPayees={unePayee.lignes.length > 0}
        recus={recus.lignes}
        prevus={prevus.lignes}
        periode={periode}
        charge={ventes.charge && aRecevoir.charge && unePayee.charge && recus.charge}
        onFacture={(cible) => setAOuvrir({ id: cible, relancer: false })}
      />
    );
  } else if (rapports) {
    corps = (
      <OngletRapports
        recus={recus.lignes}
        prevus={prevus.lignes}
        periode={periode}
        reglages={reglages}
        onReglages={enregistrerReglages}
        onFec={() => agir("fec")}
        onExport={() => agir("export-csv")}
        charge={recus.charge && prevus.charge && reglagesCharges}
      />
    );
  } else if (projections) {
    corps =
      entreprise?.slug === "brenmoor" ? (
        <OngletBrenmoorPlus ventes={ventes.lignes} periode={periode} charge={ventes.charge} />
      ) : (
        <Vide icone="stats" titre={titre} texte="Réservé à l'entreprise Brenmoor." />
      );
  } else if (banque) {
    corps = (
      <OngletBanque
        b={b}
        onFacture={(f) => f.id && setAOuvrir({ id: f.id, relancer: false })}
        onDepense={(d) => {
          setDepuisMouvement(null);
          setDepense(d);
        }}
        onCreerDepense={creerDepuisMouvement}
      />
    );
  } else if (onglet === "charges") {
    corps = <OngletCharges charges={charges.lignes} mouvements={mouvements.lignes} charge={charges.charge} nouvelle={nouvelleCharge} />;
  }

  const envoyerMaintenant = async () => {
    const n = await auto.envoyer(auto.aEnvoyer);
    if (n > 0) toast(relancesEnvoyees(n));
  };

  return (
    <Page titre={titre} actions={actions} classe="page-compta">
      {(onglet === "synthese" || onglet === "factures") && auto.aEnvoyer.length > 0 && (
        <BanniereRelances
          n={auto.aEnvoyer.length}
          boite={auto.boite?.email ?? null}
          envoi={auto.envoi}
          onEnvoyer={() => void envoyerMaintenant()}
          onBrancher={() => aller("mails")}
        />
      )}
      {corps}
      {edition && (
        <EditeurDocument
          key={edition.cle}
          f={edition.document}
          reglages={reglages}
          stripe={stripe.length > 0}
          relancer={edition.relancer}
          recurrente={edition.recurrente}
          onFermer={() => setEdition(null)}
          onDupliquer={(valeurs) => void nouveauDocument((valeurs.type as TypeDoc) ?? "facture", valeurs)}
          onModele={(document, recurrence) =>
            setModele(modeleDuDocument(document, entreprise?.tva_applicable !== false, estRecurrence(recurrence) ? recurrence : null))
          }
        />
      )}
      {formulaire === "relances" && (
        <ReglagesRelances
          reglages={reglages}
          boite={auto.boite?.email ?? null}
          onEnregistrer={enregistrerReglages}
          onFermer={() => setFormulaire(null)}
        />
      )}
      {choixModele && (
        <ChoixModele
          type={choixModele}
          modeles={modeles.lignes}
          onFermer={() => setChoixModele(null)}
          onChoisir={(m) => {
            setChoixModele(null);
            void nouveauDocument(m.type, valeursDuModele(m));
          }}
          onEditer={(m) => {
            setChoixModele(null);
            setModele(m);
          }}
        />
      )}
      {modele && <EditeurModele key={modele.id ?? "nouveau"} m={modele} onFermer={() => setModele(null)} />}
      {depense && (
        <EditeurDepense
          key={depense.id ?? "nouvelle"}
          d={depense}
          onFermer={() => {
            setDepense(null);
            setDepuisMouvement(null);
          }}
          onCree={depuisMouvement ? (d) => void lierDepenseCreee(d) : undefined}
        />
      )}
      {envoiCompta && (
        <EnvoiCompta
          periode={periode}
          reglages={reglages}
          onEnregistrer={enregistrerReglages}
          donnees={envoiCompta}
          onFermer={() => setEnvoiCompta(null)}
        />
      )}
    </Page>
  );
}
