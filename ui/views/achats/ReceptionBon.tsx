// Receiving an order: what arrived on each line, closing it short, a remark, and the supplier's
// invoice as an expense for members who keep the accounts.
import { useRef, useState } from "react";
import {
  Badge,
  Bouton,
  Champ,
  Modale,
  formaterEuros,
  jourIso,
  lectureMontant,
  lireNombre,
  nombreArrondi,
  saisieMontant,
  texteCompte,
  useAction,
  useContexte,
} from "../../kit";
import { deposerFichier } from "../../donnees";
import { extensionDe } from "../../donnees/fichiers";
import { totauxBon } from "../../ventes/bonCommande";
import { recevoirBon } from "./ecritures";
import styles from "./achats.module.css";
import type { BonCommande } from "../../donnees/lignes";

const restant = (l: BonCommande["lignes"][number]) => Math.max(0, lireNombre(l.quantite) - lireNombre(l.recu));

function ecartTexte(ecart: number) {
  if (ecart === 0) return <Badge ton="vert">Complet</Badge>;
  if (ecart < 0) return <Badge ton="orange">{`manque ${nombreArrondi(-ecart)}`}</Badge>;
  return <Badge ton="violet">{`+${nombreArrondi(ecart)} en trop`}</Badge>;
}

export function ReceptionBon({ bon, onFermer, onRecu }: { bon: BonCommande; onFermer: () => void; onRecu: () => void }) {
  const { entreprise, voit } = useContexte();
  const [coches, setCoches] = useState(() => bon.lignes.map((l) => restant(l) > 0));
  const [saisies, setSaisies] = useState(() => bon.lignes.map((l) => String(restant(l)).replace(".", ",")));
  const [clore, setClore] = useState(false);
  const [remarque, setRemarque] = useState("");
  const facturable = !bon.depense_id && voit("compta");
  const proposes = totauxBon(
    bon.lignes.map((l) => ({ ...l, quantite: lireNombre(l.recu) + restant(l) })),
    bon.frais_port,
  );
  const [avecFacture, setAvecFacture] = useState(true);
  const [montant, setMontant] = useState(saisieMontant(proposes.ttc));
  const [tva, setTva] = useState(saisieMontant(proposes.tva));
  const [dateFacture, setDateFacture] = useState(jourIso());
  const [justificatif, setJustificatif] = useState<string | null>(null);
  const { enCours: depot, agir: agirDepot } = useAction();
  const { enCours, agir } = useAction();
  const fichier = useRef<HTMLInputElement>(null);

  const arrivee = (i: number) => (coches[i] ? lireNombre(saisies[i]) : 0);
  const arrivees = bon.lignes.map((_, i) => arrivee(i));
  const total = arrivees.reduce((t, q) => t + q, 0);
  const court = bon.lignes.some((l, i) => lireNombre(l.recu) + arrivees[i] < lireNombre(l.quantite));
  const recu = totauxBon(
    bon.lignes.map((l, i) => ({ ...l, quantite: lireNombre(l.recu) + arrivees[i] })),
    bon.frais_port,
  );
  const luMontant = lectureMontant(montant, "Montant TTC");
  const luTva = lectureMontant(tva, "TVA");
  const illisible = facturable && avecFacture && (luMontant.erreur !== "" || luTva.erreur !== "");
  const difference = luMontant.montant - recu.ttc;
  const tousCoches = bon.lignes.every((l, i) => restant(l) === 0 || (coches[i] && lireNombre(saisies[i]) === restant(l)));

  const toutEstArrive = () => {
    setCoches(bon.lignes.map((l) => restant(l) > 0));
    setSaisies(bon.lignes.map((l) => String(restant(l)).replace(".", ",")));
  };

  const joindre = async (f: File) => {
    if (!entreprise) return;
    await agirDepot(async () =>
      setJustificatif(await deposerFichier(`${entreprise.id}/justificatifs/${Date.now()}.${extensionDe(f.name, "pdf")}`, f)),
    );
  };

  const valider = async () => {
    const facture =
      facturable && avecFacture && luMontant.montant > 0
        ? { montant_ttc: luMontant.montant, tva: luTva.montant, date: dateFacture, justificatif }
        : null;
    const fait = await agir(
      () =>
        recevoirBon(bon, { recus: arrivees.map((q, i) => ({ i, q })).filter((x) => x.q !== 0), clore: court && clore, facture, remarque }),
      (r) => (total === 0 ? "Commande close" : `Stock mis à jour : +${texteCompte(total, "article")}${r?.ecart ? " · écart noté" : ""}`),
    );
    if (fait) onRecu();
  };

  return (
    <Modale
      large
      titre={`Réception · ${bon.numero}`}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton
            variante="principal"
            icone="check"
            disabled={enCours || depot || illisible || (total === 0 && !(court && clore))}
            onClick={() => void valider()}
          >
            {enCours ? "…" : "Valider la réception"}
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        <p className={styles.resume}>
          {`${bon.fournisseur_nom ? `${bon.fournisseur_nom} · ` : ""}coche ce qui est arrivé, le stock monte tout seul.`}
          <button
            type="button"
            className={styles.lien}
            onClick={() => (tousCoches ? setCoches(bon.lignes.map(() => false)) : toutEstArrive())}
          >
            {tousCoches ? "Tout décocher" : "Tout est arrivé"}
          </button>
        </p>
        <div className={styles.defilement}>
          <table className={styles.table}>
            <thead>
              <tr>
                <th />
                <th>Article</th>
                <th className={styles.nombre}>Commandé</th>
                <th className={styles.nombre}>Déjà reçu</th>
                <th>Arrivé</th>
                <th>Écart</th>
              </tr>
            </thead>
            <tbody>
              {bon.lignes.map((l, i) => {
                const fini = restant(l) === 0;
                return (
                  <tr key={i} className={fini ? styles.eteinte : undefined}>
                    <td>
                      <input
                        type="checkbox"
                        aria-label={`${l.designation} arrivé`}
                        disabled={fini}
                        checked={coches[i]}
                        onChange={(e) => setCoches(coches.map((c, j) => (j === i ? e.target.checked : c)))}
                      />
                    </td>
                    <td>
                      <strong>{l.designation}</strong>
                      <span className={styles.sous}>
                        {[l.reference, !l.produit_id && "hors catalogue : pas de stock"].filter(Boolean).join(" · ")}
                      </span>
                    </td>
                    <td className={styles.nombre}>{nombreArrondi(lireNombre(l.quantite))}</td>
                    <td className={styles.nombre}>{nombreArrondi(lireNombre(l.recu))}</td>
                    <td>
                      {fini ? (
                        "—"
                      ) : (
                        <input
                          aria-label={`Arrivé : ${l.designation}`}
                          inputMode="decimal"
                          disabled={!coches[i]}
                          value={coches[i] ? saisies[i] : "0"}
                          onChange={(e) => setSaisies(saisies.map((s, j) => (j === i ? e.target.value : s)))}
                        />
                      )}
                    </td>
                    <td>{ecartTexte(lireNombre(l.recu) + arrivees[i] - lireNombre(l.quantite))}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
        {court && (
          <label className={styles.boutons}>
            <input type="checkbox" checked={clore} onChange={(e) => setClore(e.target.checked)} />
            <span>
              <strong>Le reste n'arrivera pas</strong>
              <span className={styles.sous}>La commande passe à « Reçu » et l'écart reste noté. Sinon elle reste « Reçu en partie ».</span>
            </span>
          </label>
        )}
        <Champ label="Remarque (facultatif)">
          <input placeholder="Carton abîmé, livré par…" value={remarque} onChange={(e) => setRemarque(e.target.value)} />
        </Champ>
        {bon.depense_id ? (
          <p className="doux">La facture de ce bon est déjà notée en dépense.</p>
        ) : (
          facturable && (
            <div className={styles.pile}>
              <label className={styles.boutons}>
                <input type="checkbox" checked={avecFacture} onChange={(e) => setAvecFacture(e.target.checked)} />
                <span>
                  <strong>Noter la facture du fournisseur en dépense</strong>
                  <span className={styles.sous}>Dans Compta, catégorie « Produits / stock », liée à ce bon.</span>
                </span>
              </label>
              {avecFacture && (
                <>
                  <div className={styles.grille}>
                    <Champ
                      label="Montant TTC (€)"
                      aide={
                        luMontant.erreur ? (
                          <span className="ton-rouge">{luMontant.erreur}</span>
                        ) : Math.abs(difference) < 0.01 ? (
                          "comme ce qui est reçu"
                        ) : (
                          `${difference > 0 ? "+" : "−"}${formaterEuros(Math.abs(difference))} par rapport à ce qui est reçu`
                        )
                      }
                    >
                      <input inputMode="decimal" value={montant} onChange={(e) => setMontant(e.target.value)} />
                    </Champ>
                    <Champ label="Dont TVA (€)" aide={luTva.erreur && <span className="ton-rouge">{luTva.erreur}</span>}>
                      <input inputMode="decimal" value={tva} onChange={(e) => setTva(e.target.value)} />
                    </Champ>
                    <Champ label="Date de la facture">
                      <input type="date" value={dateFacture} onChange={(e) => setDateFacture(e.target.value)} />
                    </Champ>
                  </div>
                  <div>
                    <input
                      ref={fichier}
                      type="file"
                      hidden
                      accept="application/pdf,image/*"
                      onChange={(e) => {
                        const f = e.target.files?.[0];
                        if (f) void joindre(f);
                      }}
                    />
                    <Bouton icone="epingle" disabled={depot} onClick={() => fichier.current?.click()}>
                      {depot ? "Envoi…" : justificatif ? "Facture jointe" : "Joindre la facture (PDF, photo)"}
                    </Bouton>
                  </div>
                </>
              )}
            </div>
          )
        )}
      </div>
    </Modale>
  );
}
