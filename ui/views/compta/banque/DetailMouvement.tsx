// The drawer of one movement: its detail, what it is linked with, or the documents that could
// explain it with the links to make, and the actions on its reconciliation.
import { useMemo } from "react";
import { Badge, Bouton, Carte, dateCourte, dateLongue, formaterEuros, lireNombre, Tiroir, useContexte } from "../../../kit";
import { BadgeStatut } from "../../../ventes/BadgeStatut";
import { statutEffectif, type DocumentVente } from "../../../ventes/documents";
import type { Depense, MouvementBanque } from "../../../ventes/depenses";
import { BadgeRapprochement } from "./BadgeRapprochement";
import { useDepensesSansMouvement } from "./lectures";
import { aRapprocher, libelleOperation, montantMouvement, montantSigne, soldeApres, type Suggestion } from "./rapprochement";
import type { Banque } from "./useBanque";
import styles from "./banque.module.css";

const AUTRES_DEPENSES_MAX = 200;
function ecartTexte(s: Suggestion): string {
  return `Écart ${s.ecart > 0 ? "+" : "−"} ${formaterEuros(Math.abs(s.ecart))}`;
}

export function DetailMouvement({
  m,
  b,
  onFacture,
  onDepense,
  onCreerDepense,
  onFermer,
}: {
  m: MouvementBanque;
  b: Banque;
  onFacture: (f: DocumentVente) => void;
  onDepense: (d: Depense) => void;
  onCreerDepense: (m: MouvementBanque) => void;
  onFermer: () => void;
}) {
  const { entreprise } = useContexte();
  const { factures, depenses } = b;
  const montant = montantMouvement(m);
  const credit = montant > 0;
  const type = libelleOperation(m);
  const solde = soldeApres(m);
  const facture = m.facture_id ? factures.find((f) => f.id === m.facture_id) : undefined;
  const depense = m.depense_id ? depenses.find((d) => d.id === m.depense_id) : undefined;
  const aFaire = aRapprocher(m);
  const suggestions = aFaire ? b.suggestions(m) : [];
  const proposes = new Set(suggestions.map((s) => s.id));
  const liees = useMemo(
    () => new Set(b.mouvements.map((x) => (credit ? x.facture_id : x.depense_id)).filter((x): x is string => !!x)),
    [b.mouvements, credit],
  );
  const autresFactures = factures.filter(
    (f) => f.id && f.type === "facture" && !proposes.has(f.id) && !liees.has(f.id) && ["envoyee", "en_retard"].includes(statutEffectif(f)),
  );
  // The other expenses are read only while a debit waits for one: the newest that no movement links.
  const sansMouvement = useDepensesSansMouvement(aFaire && !credit ? entreprise?.id : null, liees, AUTRES_DEPENSES_MAX + proposes.size);
  const autresDepenses = sansMouvement.lignes.filter((d) => !proposes.has(d.id)).slice(0, AUTRES_DEPENSES_MAX);

  const lier = (s: Pick<Suggestion, "id" | "facture" | "depense">) =>
    void b.agir(async () => {
      if (await b.lier(m, s)) onFermer();
    });
  const lierAutre = (id: string) => {
    if (!id) return;
    const f = credit ? factures.find((x) => x.id === id) : undefined;
    const d = credit ? undefined : autresDepenses.find((x) => x.id === id);
    if (f || d) lier({ id, facture: f, depense: d });
  };

  let rapprochement;
  if (m.facture_id || m.depense_id) {
    rapprochement = (
      <Carte titre="Rapproché avec">
        {m.facture_id &&
          (facture ? (
            <button type="button" className={styles.lien} onClick={() => onFacture(facture)}>
              <span className={styles.candidatTextes}>
                <strong>{`Facture ${facture.numero}`}</strong>
                <span className="doux">{`${facture.client_nom || "—"} · émise le ${dateCourte(facture.date_emission)}`}</span>
              </span>
              <BadgeStatut f={facture} />
              <strong className={styles.montant}>{formaterEuros(lireNombre(facture.total_ttc))}</strong>
            </button>
          ) : (
            <p className="doux">Facture supprimée</p>
          ))}
        {m.depense_id &&
          (depense ? (
            <button type="button" className={styles.lien} onClick={() => onDepense(depense)}>
              <span className={styles.candidatTextes}>
                <strong>{depense.libelle || "Dépense"}</strong>
                <span className="doux">{`${depense.categorie ?? ""} · ${dateCourte(depense.date)}`}</span>
              </span>
              <strong className={styles.montant}>{formaterEuros(lireNombre(depense.montant_ttc))}</strong>
            </button>
          ) : (
            <p className="doux">Dépense supprimée</p>
          ))}
      </Carte>
    );
  } else if (m.ignore) {
    rapprochement = (
      <Carte titre="Ignoré">
        <p className="doux">Ce mouvement ne demande pas de facture ni de dépense (virement interne, versement déjà compté…).</p>
      </Carte>
    );
  } else {
    rapprochement = (
      <Carte titre={credit ? "Factures qui correspondent" : "Dépenses qui correspondent"}>
        {suggestions.length === 0 ? (
          <p className="doux">{credit ? "Aucune facture en attente de ce montant." : "Aucune dépense de ce montant sans mouvement lié."}</p>
        ) : (
          <ul className={styles.liste}>
            {suggestions.map((s) => (
              <li key={s.id} className={styles.candidat}>
                <span className={styles.candidatTextes}>
                  <strong>{s.facture ? `${s.facture.numero} · ${s.facture.client_nom || "—"}` : s.depense?.libelle}</strong>
                  <span className="doux">
                    {s.facture
                      ? `émise le ${dateCourte(s.facture.date_emission)} · ${formaterEuros(lireNombre(s.facture.total_ttc))}`
                      : `${s.depense?.categorie ?? ""} · ${dateCourte(s.depense?.date)} · ` +
                        `${formaterEuros(lireNombre(s.depense?.montant_ttc))}`}
                  </span>
                </span>
                {s.exact ? <Badge ton="vert">Montant exact</Badge> : <Badge ton="orange">{ecartTexte(s)}</Badge>}
                <Bouton variante={s.exact ? "principal" : "normal"} disabled={b.occupe} onClick={() => lier(s)}>
                  Lier
                </Bouton>
              </li>
            ))}
          </ul>
        )}
        <div className={`champ ${styles.choix}`}>
          <select
            value=""
            disabled={b.occupe}
            onChange={(e) => lierAutre(e.target.value)}
            aria-label={credit ? "Lier une autre facture" : "Lier une autre dépense"}
          >
            <option value="">{credit ? "Lier une autre facture…" : "Lier une autre dépense…"}</option>
            {credit
              ? autresFactures.map((f) => (
                  <option
                    key={f.id}
                    value={f.id}
                  >{`${f.numero} · ${f.client_nom || "—"} · ${formaterEuros(lireNombre(f.total_ttc))}`}</option>
                ))
              : autresDepenses.map((d) => (
                  <option
                    key={d.id}
                    value={d.id}
                  >{`${d.libelle} · ${dateCourte(d.date)} · ${formaterEuros(lireNombre(d.montant_ttc))}`}</option>
                ))}
          </select>
        </div>
      </Carte>
    );
  }

  return (
    <Tiroir titre={m.contrepartie || m.libelle || "Mouvement"} onFermer={onFermer}>
      <div className={styles.tete}>
        <span className={[styles.teteMontant, credit ? styles.credit : ""].join(" ")}>{montantSigne(montant)}</span>
        <span className="doux">{`${dateLongue(m.date.slice(0, 10))}${type ? ` · ${type}` : ""}`}</span>
        <span>
          <BadgeRapprochement m={m} b={b} />
        </span>
      </div>
      <div className={styles.cartes}>
        <Carte titre="Détail">
          <dl className={styles.detail}>
            <dt>Libellé bancaire</dt>
            <dd>{m.libelle || "—"}</dd>
            {m.contrepartie && (
              <>
                <dt>{credit ? "De" : "À"}</dt>
                <dd>{m.contrepartie}</dd>
              </>
            )}
            <dt>Catégorie</dt>
            <dd>{m.categorie || "—"}</dd>
            {m.compte && (
              <>
                <dt>Compte</dt>
                <dd>{m.compte}</dd>
              </>
            )}
            {solde !== null && (
              <>
                <dt>Solde après l'opération</dt>
                <dd>{formaterEuros(solde)}</dd>
              </>
            )}
          </dl>
        </Carte>
        {rapprochement}
      </div>
      <div className={styles.boutons}>
        {aFaire && !credit && (
          <Bouton icone="plus" disabled={b.occupe} onClick={() => onCreerDepense(m)}>
            Créer une dépense
          </Bouton>
        )}
        {aFaire && (
          <Bouton disabled={b.occupe} onClick={() => void b.ignorer(m, true)}>
            Ignorer
          </Bouton>
        )}
        {(m.facture_id || m.depense_id) && (
          <Bouton disabled={b.occupe} onClick={() => void b.annuler(m)}>
            Annuler le rapprochement
          </Bouton>
        )}
        {!m.facture_id && !m.depense_id && m.ignore && (
          <Bouton disabled={b.occupe} onClick={() => void b.ignorer(m, false)}>
            Remettre à rapprocher
          </Bouton>
        )}
      </div>
    </Tiroir>
  );
}
