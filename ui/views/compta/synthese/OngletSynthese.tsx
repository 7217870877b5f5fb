// The finance overview: receipts, expenses and result of the period against the previous one, the
// estimated contributions, what customers still owe, the chart of receipts against expenses, the
// next 30 days, the detail of the result, online sales by source and expenses by category.
import { useMemo } from "react";
import { Badge, Bouton, Carte, formaterEuros, Squelette, useContexte, virgule, texteCompte } from "../../../kit";
import { CATEGORIES, type ChargeFixe } from "../../../ventes/depenses";
import type { VersementPrevu, VersementRecu } from "../../../ventes/encaissements";
import { arrondiCents, SOURCES } from "../../../ventes/finances";
import { Graphique } from "../../graphique/Carte";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { EncartShopifySansCle } from "../../partages/EncartShopifySansCle";
import { useConnexions, useShopifySansCle } from "../../connexions/donnees";
import { Barres, ChiffreFixe, DateTuile, vsPeriode } from "../affichage";
import { tauxUrssaf } from "../rapports/donneesRapport";
import { prochainesDeclarations, type Periodicite } from "../rapports/urssaf";
import {
  ECHEANCES_MONTREES,
  joursEcheances,
  prochainesEcheances,
  totauxEcheances,
  type BilanServeur,
  type Echeance,
  type FactureEnAttente,
} from "./bilan";
import { useAEncaisserResume, useBilan, useEncaisse, useVentesVersees } from "./lectures";
import styles from "./synthese.module.css";

const SOURCES_EN_LIGNE = ["shopify", "app_brenmoor", "impact", "stripe", "sumup"];

/** Net of the period's sales per source, largest first; the sales not paid out yet apart, so that the
 * paid bars make the online part of the receipts. */
export function ventesParSource(sources: BilanServeur["sources"]): { nom: string; v: number }[] {
  const parSource = new Map<string, number>();
  for (const s of sources) {
    const nom = `${SOURCES[s.source] ?? s.source}${s.payee ? "" : " · pas encore versé"}`;
    parSource.set(nom, (parSource.get(nom) ?? 0) + s.montant);
  }
  return [...parSource].map(([nom, v]) => ({ nom, v: arrondiCents(v) })).sort((a, b) => b.v - a.v);
}

/** HT expenses of the period per category, largest first: every category met, those outside the list too. */
export function depensesParCategorie(categories: BilanServeur["categories"]): { nom: string; v: number }[] {
  const parCategorie = new Map<string, number>(CATEGORIES.map((c) => [c, 0]));
  for (const c of categories) parCategorie.set(c.categorie, (parCategorie.get(c.categorie) ?? 0) + c.montant);
  return [...parCategorie]
    .map(([nom, v]) => ({ nom, v: arrondiCents(v) }))
    .filter((c) => c.v > 0)
    .sort((a, b) => b.v - a.v);
}
const signe = (m: number | null) => (m === null ? "—" : m >= 0 ? `+ ${formaterEuros(m)}` : `− ${formaterEuros(-m)}`);

export function PourCommencer({
  onFacture,
  onDepense,
  onConnexions,
}: {
  onFacture: () => void;
  onDepense: () => void;
  onConnexions: () => void;
}) {
  const etapes: [string, string, string, () => void, boolean][] = [
    [
      "Fais ta première facture",
      "Numéro, TVA, mentions légales et PDF aux couleurs de l'entreprise, tout est automatique.",
      "Créer une facture",
      onFacture,
      true,
    ],
    [
      "Note une dépense",
      "Un ticket, un abonnement : photo du justificatif, catégorie, TVA. Le résultat se calcule tout seul.",
      "Ajouter une dépense",
      onDepense,
      false,
    ],
    [
      "Branche ta banque ou ta boutique",
      "Qonto, Shopify, Stripe, SumUp : les mouvements et les ventes arrivent tout seuls.",
      "Voir les connexions",
      onConnexions,
      false,
    ],
  ];
  return (
    <Carte titre="Pour commencer">
      <ol className={styles.etapes}>
        {etapes.map(([titre, texte, bouton, action, principal], i) => (
          <li key={titre} className={styles.etape}>
            <span className={styles.numero}>{i + 1}</span>
            <span className={styles.etapeTextes}>
              <strong>{titre}</strong>
              <span className="doux">{texte}</span>
              <Bouton variante={principal ? "principal" : "normal"} onClick={action}>
                {bouton}
              </Bouton>
            </span>
          </li>
        ))}
      </ol>
    </Carte>
  );
}

export function ProchainesEcheances({
  items,
  totaux: { entrees, sorties },
  onFacture,
  onTout,
}: {
  items: Echeance[];
  totaux: { entrees: number; sorties: number };
  onFacture: (f: FactureEnAttente) => void;
  onTout: () => void;
}) {
  return (
    <Carte
      titre="Prochaines échéances et encaissements"
      actions={
        <Bouton variante="discret" onClick={onTout}>
          Tout voir
        </Bouton>
      }
    >
      {items.length === 0 ? (
        <div className="vide">
          <strong>Rien de prévu sur 30 jours</strong>
          <span>Ni facture à encaisser, ni charge fixe, ni déclaration à faire.</span>
        </div>
      ) : (
        <>
          <ul className={styles.liste}>
            {items.slice(0, ECHEANCES_MONTREES).map((i) => {
              const contenu = (
                <>
                  <DateTuile d={i.date.toISOString()} ton={i.retard ? "rouge" : undefined} />
                  <span className={styles.textes}>
                    <strong>{i.titre}</strong>
                    <span className="doux">{i.sous}</span>
                  </span>
                  {i.retard && <Badge ton="rouge">En retard</Badge>}
                  <strong className={i.montant !== null && i.montant >= 0 ? "ton-vert" : undefined}>{signe(i.montant)}</strong>
                </>
              );
              return (
                <li key={i.cle} className={styles.item}>
                  {i.facture ? (
                    <button type="button" className={styles.itemBouton} onClick={() => onFacture(i.facture as FactureEnAttente)}>
                      {contenu}
                    </button>
                  ) : (
                    contenu
                  )}
                </li>
              );
            })}
          </ul>
          <div className={`${styles.pied} doux`}>
            <span>30 prochains jours</span>
            <span>{`+ ${formaterEuros(entrees)} · − ${formaterEuros(sorties)}`}</span>
          </div>
        </>
      )}
    </Carte>
  );
}

export function OngletSynthese({
  charges,
  recus,
  prevus,
  periode,
  periodicite,
  charge,
  onOnglet,
  onFacture,
  onNouvelleFacture,
  onDepense,
  onConnexions,
}: {
  charges: ChargeFixe[];
  recus: VersementRecu[];
  prevus: VersementPrevu[];
  periode: Periode;
  periodicite: Periodicite;
  charge: boolean;
  onOnglet: (onglet: string) => void;
  onFacture: (f: FactureEnAttente) => void;
  onNouvelleFacture: () => void;
  onDepense: () => void;
  onConnexions: () => void;
}) {
  const { entreprise } = useContexte();
  const e = entreprise?.id;
  const taux = tauxUrssaf(entreprise);
  const shopifySansCle = useShopifySansCle();
  const { lignes: connexions } = useConnexions();
  const precedente = useMemo(() => periodePrecedente(periode), [periode]);
  const declaration = useMemo(() => prochainesDeclarations(periodicite, new Date(), 1)[0] ?? null, [periodicite]);
  const courant = useBilan(e, periode);
  const avant = useBilan(e, precedente);
  const jours = joursEcheances();
  const attente = useAEncaisserResume(e, jours, ECHEANCES_MONTREES);
  const versees = useVentesVersees(e);
  const arriveDeclaration = useEncaisse(e, declaration);
  const calcul = useMemo(() => {
    const enSerie = (p: BilanServeur["points"]) => [
      { id: "recettes", nom: "Recettes HT", points: p.recettes },
      { id: "depenses", nom: "Dépenses HT", points: p.depenses, couleur: "var(--doux)" },
    ];
    const { premieres, entrees, sorties } = attente.valeur;
    const echeances = prochainesEcheances({
      attente: premieres,
      ventes: versees.valeur,
      recus,
      prevus,
      charges,
      periodicite,
      taux,
      arriveDeclaration: arriveDeclaration.valeur,
    });
    return {
      r: courant.valeur.bilan,
      rAvant: avant.valeur.bilan,
      series: enSerie(courant.valeur.points),
      seriesAvant: enSerie(avant.valeur.points),
      sources: ventesParSource(courant.valeur.sources),
      nDepenses: courant.valeur.bilan.nDepenses,
      categories: depensesParCategorie(courant.valeur.categories),
      aEncaisser: attente.valeur.reste,
      enRetard: attente.valeur.enRetard,
      attente: attente.valeur.nombre,
      arrive: courant.valeur.encaisse,
      arriveAvant: avant.valeur.encaisse,
      echeances,
      totauxEcheances: totauxEcheances(echeances, { entrees, sorties }),
    };
  }, [courant.valeur, avant.valeur, attente.valeur, versees.valeur, arriveDeclaration.valeur, charges, recus, prevus, periodicite, taux]);

  const pret = charge && courant.charge && avant.charge && attente.charge && versees.charge && (!declaration || arriveDeclaration.charge);
  if (!pret)
    return (
      <>
        <Squelette type="chiffres" lignes={5} />
        <Squelette type="cartes" />
      </>
    );
  const { documents, depenses, ventes } = attente.valeur;
  if (!documents && !depenses && !ventes) {
    return <PourCommencer onFacture={onNouvelleFacture} onDepense={onDepense} onConnexions={onConnexions} />;
  }
  const { r, rAvant } = calcul;
  const sourcesConnues = ventes || connexions.some((c) => SOURCES_EN_LIGNE.includes(c.type));
  const urssaf = (x: number) => arrondiCents((x * (taux ?? 0)) / 100);
  const depensesHT = arrondiCents(r.depensesHT + r.chargesHT);
  const depensesAvant = arrondiCents(rAvant.depensesHT + rAvant.chargesHT);
  const ligneDetail = (nom: string, valeur: number, classe?: string) => [
    <dt key={`${nom}-t`} className={classe}>
      {nom}
    </dt>,
    <dd key={`${nom}-v`} className={classe}>
      {formaterEuros(valeur)}
    </dd>,
  ];
  return (
    <div className={styles.pile}>
      <Chiffres>
        <Chiffre
          label="Recettes HT"
          valeur={r.recettesHT}
          precedent={rAvant.recettesHT}
          format="euros"
          detail={vsPeriode(periode)}
          onClick={() => onOnglet("factures")}
          aide={
            `Factures payées (HT) + ventes en ligne nettes de TVA et de commission − ` +
            `avoirs${r.nVentes ? ` · dont ${formaterEuros(r.ventesHT)} en ligne` : ""} · avant : ` +
            `${formaterEuros(rAvant.recettesHT)}`
          }
        />
        <Chiffre
          label="Dépenses HT"
          valeur={depensesHT}
          precedent={depensesAvant}
          format="euros"
          inverse
          detail={vsPeriode(periode)}
          onClick={() => onOnglet("depenses")}
          aide={`${r.chargesHT ? `dont ${formaterEuros(r.chargesHT)} de charges fixes · ` : ""}avant : ${formaterEuros(depensesAvant)}`}
        />
        <Chiffre
          label="Résultat"
          valeur={r.resultat}
          precedent={rAvant.resultat}
          format="euros"
          detail={vsPeriode(periode)}
          aide={`Recettes − dépenses HT · avant : ${formaterEuros(rAvant.resultat)}`}
        />
        {taux !== null ? (
          <Chiffre
            label="URSSAF estimée"
            valeur={urssaf(calcul.arrive)}
            precedent={urssaf(calcul.arriveAvant)}
            format="euros"
            inverse
            detail={vsPeriode(periode)}
            aide={`${virgule(taux)} % de ${formaterEuros(calcul.arrive)} encaissés`}
            onClick={() => onOnglet("rapports")}
          />
        ) : (
          <Chiffre
            label="Base URSSAF (encaissé)"
            valeur={calcul.arrive}
            precedent={calcul.arriveAvant}
            format="euros"
            detail={vsPeriode(periode)}
            aide="Taux URSSAF à régler dans Réglages"
            onClick={() => onOnglet("rapports")}
          />
        )}
        <ChiffreFixe
          label="À encaisser"
          valeur={formaterEuros(calcul.aEncaisser)}
          onClick={() => onOnglet("recevoir")}
          detail={
            calcul.enRetard
              ? `dont ${texteCompte(calcul.enRetard, "facture")} en retard`
              : `${texteCompte(calcul.attente, "facture")} · aujourd'hui`
          }
          ton={calcul.enRetard ? "rouge" : undefined}
        />
      </Chiffres>
      <div className={styles.deux}>
        <Carte titre="Recettes et dépenses HT">
          <Graphique
            type="barres"
            series={calcul.series}
            precedente={calcul.seriesAvant}
            periode={periode}
            format="euros"
            hauteur={260}
            onPoint={() => onOnglet("factures")}
            vide={`Rien d'encaissé ni de dépensé sur ${libellePeriode(periode)}`}
          />
        </Carte>
        <ProchainesEcheances
          items={calcul.echeances}
          totaux={calcul.totauxEcheances}
          onFacture={onFacture}
          onTout={() => onOnglet("recevoir")}
        />
      </div>
      <div className={styles.trois}>
        <Carte titre="Détail du résultat">
          <dl className={styles.detail}>
            {ligneDetail("Recettes TTC", r.encaisseTTC)}
            {r.tvaCollectee !== 0 && ligneDetail("− TVA collectée", r.tvaCollectee)}
            {r.ventesFrais !== 0 && ligneDetail("− Commissions des plateformes", r.ventesFrais)}
            {ligneDetail("Recettes HT", r.recettesHT, styles.total)}
            {ligneDetail("− Dépenses HT", r.depensesHT)}
            {ligneDetail("− Charges fixes HT", r.chargesHT)}
            {ligneDetail("Résultat", r.resultat, `${styles.total} ${r.resultat >= 0 ? "ton-vert" : "ton-rouge"}`)}
            {taux !== null && ligneDetail("URSSAF estimée (à part)", urssaf(calcul.arrive))}
            {entreprise?.tva_applicable === true &&
              ligneDetail("TVA à reverser (estimation)", arrondiCents(r.tvaCollectee - r.tvaDeductible))}
          </dl>
        </Carte>
        {shopifySansCle && calcul.sources.length === 0 ? (
          <EncartShopifySansCle />
        ) : sourcesConnues ? (
          <Carte
            titre="Ventes en ligne (net HT)"
            actions={
              <Bouton variante="discret" onClick={() => onOnglet("ventes")}>
                Détail
              </Bouton>
            }
          >
            {calcul.sources.length === 0 ? (
              <div className="vide">
                <span>Les ventes de ta boutique, de Stripe ou de ton terminal CB arrivent ici toutes seules.</span>
                <Bouton onClick={onConnexions}>Brancher une source</Bouton>
              </div>
            ) : (
              <Barres lignes={calcul.sources} />
            )}
          </Carte>
        ) : (
          <Carte titre="Une boutique en ligne, un terminal CB ?">
            <div className="vide">
              <span>Branche-les : chaque vente arrive toute seule dans la compta.</span>
              <Bouton onClick={onConnexions}>Brancher</Bouton>
            </div>
          </Carte>
        )}
        <Carte
          titre="Dépenses HT par catégorie"
          actions={
            <Bouton variante="discret" onClick={() => onOnglet("depenses")}>
              Détail
            </Bouton>
          }
        >
          {calcul.nDepenses === 0 ? (
            <div className="vide">
              <span>
                {`Aucune dépense sur ${libellePeriode(periode)}. Ajoute un ticket ou un abonnement : il se range tout seul dans ` +
                  `sa catégorie.`}
              </span>
              <Bouton onClick={onDepense}>Ajouter une dépense</Bouton>
            </div>
          ) : (
            <Barres lignes={calcul.categories.slice(0, 7)} doux />
          )}
        </Carte>
      </div>
    </div>
  );
}
