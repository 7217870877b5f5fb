// The finance overview: receipts, expenses and result of the period against the previous one, the
// estimated contributions, what customers still owe, the chart of receipts against expenses, the
// next 30 days, the detail of the result, online sales by source and expenses by category.
import { useMemo } from "react";
import { Badge, Bouton, Carte, formaterEuros, Squelette, useContexte } from "../../../kit";
import type { Vente } from "../../../donnees/lignes";
import { CATEGORIES, type ChargeFixe, type Depense } from "../../../ventes/depenses";
import { resteFacture, statutEffectif, type DocumentVente } from "../../../ventes/documents";
import { encaisseSurPeriode, type VersementPrevu, type VersementRecu } from "../../../ventes/encaissements";
import { arrondiCents, dansPeriode, htDepense, jourDe, netVente, pluriel, SOURCES } from "../../../ventes/finances";
import { Graphique } from "../../graphique/Carte";
import { Chiffre, Chiffres } from "../../graphique/Chiffre";
import { libellePeriode, periodePrecedente, type Periode } from "../../graphique/periodes";
import { EncartShopifySansCle } from "../../connexions/EncartShopifySansCle";
import { useShopifySansCle } from "../../connexions/donnees";
import { Barres, ChiffreFixe, DateTuile, vsPeriode } from "../affichage";
import { tauxUrssaf } from "../rapports/donneesRapport";
import type { Periodicite } from "../rapports/urssaf";
import { bilanPeriode, pointsPeriode, prochainesEcheances, type Echeance } from "./bilan";
import styles from "./synthese.module.css";

const virgule = (n: number) => String(n).replace(".", ",");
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
  onFacture,
  onTout,
}: {
  items: Echeance[];
  onFacture: (f: DocumentVente) => void;
  onTout: () => void;
}) {
  const entrees = items.filter((i) => (i.montant ?? 0) > 0).reduce((t, i) => t + (i.montant ?? 0), 0);
  const sorties = items.filter((i) => (i.montant ?? 0) < 0).reduce((t, i) => t - (i.montant ?? 0), 0);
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
            {items.slice(0, 6).map((i) => {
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
                    <button type="button" className={styles.itemBouton} onClick={() => onFacture(i.facture as DocumentVente)}>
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
            <span>{`+ ${formaterEuros(arrondiCents(entrees))} · − ${formaterEuros(arrondiCents(sorties))}`}</span>
          </div>
        </>
      )}
    </Carte>
  );
}

export function OngletSynthese({
  factures,
  ventes,
  depenses,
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
  factures: DocumentVente[];
  ventes: Vente[];
  depenses: Depense[];
  charges: ChargeFixe[];
  recus: VersementRecu[];
  prevus: VersementPrevu[];
  periode: Periode;
  periodicite: Periodicite;
  charge: boolean;
  onOnglet: (onglet: string) => void;
  onFacture: (f: DocumentVente) => void;
  onNouvelleFacture: () => void;
  onDepense: () => void;
  onConnexions: () => void;
}) {
  const { entreprise } = useContexte();
  const taux = tauxUrssaf(entreprise);
  const shopifySansCle = useShopifySansCle();
  const precedente = useMemo(() => periodePrecedente(periode), [periode]);
  const calcul = useMemo(() => {
    const dans = dansPeriode(periode);
    const avant = dansPeriode(precedente);
    const enSerie = (p: ReturnType<typeof pointsPeriode>) => [
      { id: "recettes", nom: "Recettes HT", points: p.recettes },
      { id: "depenses", nom: "Dépenses HT", points: p.depenses, couleur: "var(--doux)" },
    ];
    const parSource = new Map<string, number>();
    for (const v of ventes.filter((x) => dans(jourDe(x.date)))) parSource.set(v.source, (parSource.get(v.source) ?? 0) + netVente(v));
    const duPeriode = depenses.filter((d) => dans(d.date));
    const attente = factures.filter((f) => f.type === "facture" && ["envoyee", "en_retard"].includes(statutEffectif(f)));
    return {
      r: bilanPeriode(factures, ventes, depenses, dans),
      rAvant: bilanPeriode(factures, ventes, depenses, avant),
      series: enSerie(pointsPeriode(factures, ventes, depenses, dans)),
      seriesAvant: enSerie(pointsPeriode(factures, ventes, depenses, avant)),
      sources: [...parSource].map(([s, v]) => ({ nom: SOURCES[s] ?? s, v: arrondiCents(v) })).sort((a, b) => b.v - a.v),
      categories: CATEGORIES.map((c) => ({
        nom: c,
        v: arrondiCents(duPeriode.filter((d) => (d.categorie || "Autre") === c).reduce((t, d) => t + htDepense(d), 0)),
      }))
        .filter((c) => c.v > 0)
        .sort((a, b) => b.v - a.v),
      aEncaisser: arrondiCents(attente.reduce((t, f) => t + resteFacture(f, factures), 0)),
      enRetard: attente.filter((f) => statutEffectif(f) === "en_retard").length,
      attente: attente.length,
      arrive: encaisseSurPeriode(periode, recus, factures, ventes),
      arriveAvant: encaisseSurPeriode(precedente, recus, factures, ventes),
      echeances: prochainesEcheances({ factures, ventes, recus, prevus, charges, periodicite, taux }),
    };
  }, [factures, ventes, depenses, charges, recus, prevus, periode, precedente, periodicite, taux]);

  if (!charge)
    return (
      <>
        <Squelette type="chiffres" lignes={5} />
        <Squelette type="cartes" />
      </>
    );
  if (factures.length === 0 && depenses.length === 0 && ventes.length === 0) {
    return <PourCommencer onFacture={onNouvelleFacture} onDepense={onDepense} onConnexions={onConnexions} />;
  }
  const { r, rAvant } = calcul;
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
          aide={`Factures payées (HT) + ventes en ligne nettes de TVA et de commission − avoirs${r.nVentes ? ` · dont ${formaterEuros(r.ventesHT)} en ligne` : ""} · avant : ${formaterEuros(rAvant.recettesHT)}`}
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
              ? `dont ${pluriel(calcul.enRetard, "facture")} en retard`
              : `${pluriel(calcul.attente, "facture")} · aujourd'hui`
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
        <ProchainesEcheances items={calcul.echeances} onFacture={onFacture} onTout={() => onOnglet("recevoir")} />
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
        {ventes.length > 0 ? (
          <Carte
            titre="Ventes en ligne (net HT)"
            actions={
              <Bouton variante="discret" onClick={() => onOnglet("ventes")}>
                Détail
              </Bouton>
            }
          >
            {shopifySansCle && <EncartShopifySansCle integre />}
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
            {shopifySansCle ? (
              <EncartShopifySansCle integre />
            ) : (
              <div className="vide">
                <span>Branche-les : chaque vente arrive toute seule dans la compta.</span>
                <Bouton onClick={onConnexions}>Brancher</Bouton>
              </div>
            )}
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
          {calcul.categories.length === 0 ? (
            <div className="vide">
              <span>{`Aucune dépense sur ${libellePeriode(periode)}. Ajoute un ticket ou un abonnement : il se range tout seul dans sa catégorie.`}</span>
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
