// The order drawer: supplier, status and main action, figures, differences, lines, details and receptions.
import {
  agirAvecToast,
  Badge,
  Bouton,
  Carte,
  LigneStats,
  MenuActions,
  Tiroir,
  confirmer,
  dateCourte,
  formaterEuros,
  lireNombre,
  nombreArrondi,
  useContexte,
  useNomMembre,
} from "../../kit";
import { telechargerPdfBon } from "../../pdf/bonCommande";
import { totauxBon } from "../../ventes/bonCommande";
import { badgeBon, bonEnRetard, quantitesRecues } from "./bons";
import { resumeConditions } from "./conditions";
import { annulerBon, supprimerBrouillon } from "./ecritures";
import type { Achats } from "./useAchats";
import styles from "./achats.module.css";
import type { BonCommande } from "../../donnees/lignes";

export interface RappelsBon {
  onModifier: (b: BonCommande) => void;
  onEnvoyer: (b: BonCommande) => void;
  onRecevoir: (b: BonCommande) => void;
  onRefaire: (b: BonCommande) => void;
}

export function FicheBon({ bon, achats, onFermer, ...rappels }: RappelsBon & { bon: BonCommande; achats: Achats; onFermer: () => void }) {
  const { entreprise, aller } = useContexte();
  const nomMembre = useNomMembre();
  const conditions = bon.fournisseur_id ? achats.conditions.get(bon.fournisseur_id) : undefined;
  const badge = badgeBon(bon);
  const retard = bonEnRetard(bon);
  const totaux = totauxBon(bon.lignes, bon.frais_port);
  const { recu, commande } = quantitesRecues(bon.lignes);
  const ouvert = bon.statut === "envoye" || bon.statut === "partiel";
  const brouillon = bon.statut === "brouillon";

  const detailRecu =
    bon.statut === "recu"
      ? bon.ecart
        ? { detail: "clos avec un écart", ton: "orange" as const }
        : { detail: "tout est arrivé", ton: "vert" as const }
      : { detail: recu > 0 ? "en partie" : "rien encore" };

  const resume =
    bon.fournisseur_id && conditions && (conditions.franco !== null || conditions.minimum !== null || conditions.paiement)
      ? resumeConditions(conditions)
      : "";

  return (
    <Tiroir
      titre={`Bon ${bon.numero}`}
      onFermer={onFermer}
      actions={
        <MenuActions
          items={[
            brouillon && { nom: "Modifier", icone: "crayon", action: () => rappels.onModifier(bon) },
            {
              nom: "Télécharger le PDF",
              icone: "telecharger",
              action: () => entreprise && agirAvecToast(() => telechargerPdfBon(entreprise, bon)),
            },
            ouvert && { nom: "Renvoyer le mail", icone: "mail", action: () => rappels.onEnvoyer(bon) },
            { nom: "Refaire la même commande", icone: "copier", action: () => rappels.onRefaire(bon) },
            "-",
            ouvert && {
              nom: "Annuler la commande",
              icone: "fermer",
              danger: true,
              action: () =>
                agirAvecToast(async () => {
                  if (entreprise && (await confirmer(`Annuler le bon ${bon.numero} ?`))) await annulerBon(entreprise.id, bon);
                }),
            },
            brouillon && {
              nom: "Supprimer le brouillon",
              icone: "poubelle",
              danger: true,
              action: () =>
                agirAvecToast(async () => {
                  if (await confirmer(`Supprimer le brouillon ${bon.numero} ?`)) {
                    await supprimerBrouillon(bon);
                    onFermer();
                  }
                }),
            },
          ]}
        />
      }
    >
      <div className={styles.pile}>
        <div className={styles.teteFiche}>
          <div>
            <h3>{bon.fournisseur_nom || "Fournisseur à choisir"}</h3>
            <span className="doux">{[`du ${dateCourte(bon.date)}`, bon.fournisseur_email].filter(Boolean).join(" · ")}</span>
          </div>
          <div className={styles.boutons}>
            <Badge ton={badge.ton}>{badge.texte}</Badge>
            {brouillon && (
              <Bouton variante="principal" icone="envoyer" onClick={() => rappels.onEnvoyer(bon)}>
                Envoyer au fournisseur
              </Bouton>
            )}
            {ouvert && (
              <Bouton variante="principal" icone="check" onClick={() => rappels.onRecevoir(bon)}>
                Réceptionner
              </Bouton>
            )}
          </div>
        </div>
        <LigneStats
          items={[
            { label: "Total HT", valeur: formaterEuros(totaux.ht), detail: `${formaterEuros(totaux.ttc)} TTC` },
            { label: "Reçu", valeur: `${nombreArrondi(recu)} / ${nombreArrondi(commande)}`, ...detailRecu },
            bon.statut === "recu"
              ? { label: "Reçu le", valeur: bon.recu_le ? dateCourte(bon.recu_le) : "—" }
              : {
                  label: "Livraison attendue",
                  valeur: bon.attendu_le ? dateCourte(bon.attendu_le) : "—",
                  ...(retard
                    ? { detail: "en retard", ton: "rouge" as const }
                    : conditions?.delai_jours
                      ? { detail: `livre en ${conditions.delai_jours} j d'habitude` }
                      : {}),
                },
          ]}
        />
        {bon.ecart && (
          <Carte titre="Écart à la réception">
            <div className={styles.puces}>
              {bon.ecart.split(" · ").map((e) => (
                <Badge key={e} ton={e.endsWith("en trop") ? "violet" : "orange"}>
                  {e}
                </Badge>
              ))}
            </div>
          </Carte>
        )}
        <Carte titre="Articles">
          <ul className={styles.lignesFiche}>
            {bon.lignes.map((l, i) => {
              const q = lireNombre(l.quantite);
              const r = lireNombre(l.recu);
              const ton = r >= q ? "ton-vert" : r > 0 || bon.statut === "recu" ? "ton-orange" : "doux";
              return (
                <li key={i}>
                  <span>
                    <strong>{l.designation || "Article"}</strong>
                    <span className={styles.sous}>
                      {[l.reference, `${formaterEuros(lireNombre(l.prix_ht))} HT l'unité`, !l.produit_id && "hors catalogue (pas de stock)"]
                        .filter(Boolean)
                        .join(" · ")}
                    </span>
                  </span>
                  {brouillon ? (
                    <span className="doux">{`× ${nombreArrondi(q)}`}</span>
                  ) : (
                    bon.statut !== "annule" && (
                      <span className={ton}>{`${nombreArrondi(r)} / ${nombreArrondi(q)} ${r > 1 ? "reçus" : "reçu"}`}</span>
                    )
                  )}
                  <span>{formaterEuros(q * lireNombre(l.prix_ht))}</span>
                </li>
              );
            })}
          </ul>
          <dl className={styles.totaux}>
            {lireNombre(bon.frais_port) > 0 && (
              <>
                <dt>Frais de port HT</dt>
                <dd>{formaterEuros(lireNombre(bon.frais_port))}</dd>
              </>
            )}
            <dt>Total HT</dt>
            <dd>{formaterEuros(totaux.ht)}</dd>
            <dt>TVA</dt>
            <dd>{formaterEuros(totaux.tva)}</dd>
            <dt className={styles.fort}>Total TTC</dt>
            <dd className={styles.fort}>{formaterEuros(totaux.ttc)}</dd>
          </dl>
        </Carte>
        <Carte titre="Infos">
          <dl className={styles.infos}>
            <dt>Envoyé</dt>
            <dd>
              {bon.envoye_le
                ? `le ${dateCourte(bon.envoye_le)}${bon.fournisseur_email ? ` à ${bon.fournisseur_email}` : ""}`
                : "pas encore"}
            </dd>
            {resume && (
              <>
                <dt>Conditions</dt>
                <dd>{resume}</dd>
              </>
            )}
            <dt>Facture du fournisseur</dt>
            <dd>
              {bon.depense_id ? (
                <button type="button" className={styles.lien} onClick={() => aller("compta", "depenses")}>
                  Notée en dépense
                </button>
              ) : bon.statut === "recu" || bon.statut === "partiel" ? (
                "pas notée"
              ) : (
                "à la réception"
              )}
            </dd>
            {bon.note && (
              <>
                <dt>Note</dt>
                <dd>{bon.note}</dd>
              </>
            )}
          </dl>
        </Carte>
        {bon.receptions && bon.receptions.length > 0 && (
          <Carte titre="Réceptions">
            <ul className={styles.lignesFiche}>
              {[...bon.receptions].reverse().map((r, k) => {
                const n = r.lignes.reduce((t, x) => t + x.q, 0);
                const titre =
                  n === 0
                    ? "Commande close"
                    : `${n > 1 ? `${nombreArrondi(n)} articles reçus` : `${nombreArrondi(n)} article reçu`}` +
                      `${r.clore ? " · commande close" : ""}`;
                const detail = [r.lignes.map((x) => `${nombreArrondi(x.q)} × ${bon.lignes[x.i]?.designation ?? "?"}`).join(", "), r.note]
                  .filter(Boolean)
                  .join(" · ");
                const membre = r.par ? nomMembre(r.par) : "";
                return (
                  <li key={k}>
                    <span>
                      <strong>{titre}</strong>
                      <span className={styles.sous}>{detail || "le reste n'arrivera pas"}</span>
                    </span>
                    <span className="doux">{`${dateCourte(r.le)}${membre ? ` · ${membre}` : ""}`}</span>
                  </li>
                );
              })}
            </ul>
          </Carte>
        )}
      </div>
    </Tiroir>
  );
}
