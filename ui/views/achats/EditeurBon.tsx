// The order editor: supplier, dates, lines from the catalogue at purchase prices, shipping from the
// supplier's terms, note and totals; saves a draft, or saves and goes on to sending it.
import { useMemo, useState } from "react";
import {
  Bouton,
  Champ,
  Icone,
  Modale,
  formaterEuros,
  jourIso,
  lectureMontant,
  lireNombre,
  nombreFr,
  sansAccents,
  saisieMontant,
  saisieNombre,
  useAction,
  useContexte,
} from "../../kit";
import { totauxBon } from "../../ventes/bonCommande";
import { totalLigne } from "../../ventes/totaux";
import { aCommander, dansJours, ligneDuProduit, ligneVide, nomFournisseur, quantiteACommander, type BonEdite } from "./bons";
import { resumeConditions } from "./conditions";
import { attribuerFournisseur, enregistrerBon } from "./ecritures";
import { NouveauFournisseur } from "./NouveauFournisseur";
import type { Achats } from "./useAchats";
import type { BonCommande, LigneBon, Produit } from "../../donnees/lignes";
import styles from "./achats.module.css";

const NOUVEAU = "__nouveau__";
const cle = (t: string) => sansAccents(t.trim()).toLowerCase();
const libelleProduit = (p: Produit) => (p.reference ? `${p.nom} (${p.reference})` : p.nom);
/** A line's number as its field shows it: a stored or copied number in French ("4,20"), a typed text as typed. */
const champ = (x: number | string, montant = false) => (typeof x === "number" ? (montant ? saisieMontant(x) : saisieNombre(x)) : x);

/** A new order for a supplier, dated today, with its usual delay as the wished date. */
export function nouveauBon(achats: Achats, fournisseurId: string | null = null, lignes: LigneBon[] = [ligneVide()]): BonEdite {
  const aujourdhui = jourIso();
  const delai = fournisseurId ? achats.conditions.get(fournisseurId)?.delai_jours : null;
  return {
    statut: "brouillon",
    fournisseur_id: fournisseurId,
    fournisseur_nom: "",
    fournisseur_email: "",
    date: aujourdhui,
    attendu_le: delai ? dansJours(aujourdhui, delai) : null,
    lignes,
    frais_port: 0,
    note: "",
  };
}

export function EditeurBon({
  initial,
  achats,
  onFermer,
  onEnregistre,
}: {
  initial: BonEdite;
  achats: Achats;
  onFermer: () => void;
  onEnregistre: (bon: BonCommande, envoyer: boolean) => void;
}) {
  const { entreprise } = useContexte();
  const [bon, setBon] = useState<BonEdite>(initial);
  const [portManuel, setPortManuel] = useState(Boolean(initial.id));
  const [saisiePort, setSaisiePort] = useState(saisieMontant(initial.frais_port) || "0,00");
  const [nouveauFournisseur, setNouveauFournisseur] = useState(false);
  // A supplier made from here is chosen at once; its delay applies once its terms have loaded.
  const [delaiAttendu, setDelaiAttendu] = useState<string | null>(null);
  const { enCours, agir } = useAction();
  const actifs = useMemo(() => achats.produits.filter((p) => p.type === "produit" && p.actif !== false), [achats.produits]);
  const fournisseur = achats.fournisseurs.find((f) => f.id === bon.fournisseur_id) ?? null;
  const conditions = bon.fournisseur_id ? achats.conditions.get(bon.fournisseur_id) : undefined;
  const delai = conditions?.delai_jours ?? null;

  const marchandises = totauxBon(bon.lignes, 0).marchandises;
  const franco = conditions?.franco ?? null;
  const luPort = lectureMontant(saisiePort, "Frais de port");
  const portCalcule =
    conditions?.frais_port === null || conditions?.frais_port === undefined
      ? luPort.montant
      : franco !== null && marchandises >= lireNombre(franco)
        ? 0
        : lireNombre(conditions.frais_port);
  const port = portManuel ? luPort.montant : portCalcule;
  const portIllisible = portManuel && luPort.erreur !== "";
  const totaux = totauxBon(bon.lignes, port);

  const changer = (champs: Partial<BonEdite>) => setBon((b) => ({ ...b, ...champs }));
  if (delaiAttendu && achats.conditions.has(delaiAttendu)) {
    const d = achats.conditions.get(delaiAttendu)?.delai_jours;
    setDelaiAttendu(null);
    if (d && bon.fournisseur_id === delaiAttendu) changer({ attendu_le: dansJours(bon.date || jourIso(), d) });
  }
  const changerLigne = (i: number, champs: Partial<LigneBon>) =>
    setBon((b) => ({ ...b, lignes: b.lignes.map((l, j) => (j === i ? { ...l, ...champs } : l)) }));

  const choisirFournisseur = (id: string) => {
    if (id === NOUVEAU) return setNouveauFournisseur(true);
    const d = id ? achats.conditions.get(id)?.delai_jours : null;
    changer({ fournisseur_id: id || null, ...(d ? { attendu_le: dansJours(bon.date || jourIso(), d) } : {}) });
  };

  const saisirArticle = (i: number, texte: string) => {
    const produit = actifs.find((p) => cle(p.nom) === cle(texte) || cle(libelleProduit(p)) === cle(texte));
    const avant = bon.lignes[i];
    if (produit) {
      changerLigne(i, { ...ligneDuProduit(produit, avant.quantite), recu: avant.recu });
      return;
    }
    changerLigne(i, { designation: texte, produit_id: cle(texte) === cle(avant.designation) ? avant.produit_id : null });
  };

  const surLigne = new Set(bon.lignes.map((l) => l.produit_id).filter(Boolean));
  const stocksBas = actifs.filter(
    (p) => aCommander(p) && !surLigne.has(p.id) && (!bon.fournisseur_id || !p.fournisseur_id || p.fournisseur_id === bon.fournisseur_id),
  );

  const enregistrer = async (envoyer: boolean) => {
    if (!entreprise) return;
    await agir(async () => {
      const enregistre = await enregistrerBon(entreprise.id, { ...bon, frais_port: port }, fournisseur, conditions, jourIso());
      if (fournisseur) {
        const connus = new Map(actifs.map((p) => [p.id, p]));
        const sans = enregistre.lignes
          .map((l) => l.produit_id)
          .filter((id): id is string => Boolean(id) && !connus.get(id as string)?.fournisseur_id);
        await attribuerFournisseur([...new Set(sans)], fournisseur.id);
      }
      onEnregistre(enregistre, envoyer);
    });
  };

  const produitDe = (l: LigneBon) => (l.produit_id ? achats.produits.find((p) => p.id === l.produit_id) : undefined);

  return (
    <Modale
      large
      titre={bon.id ? `Bon ${bon.numero}` : "Nouveau bon de commande"}
      onFermer={onFermer}
      pied={
        <>
          <Bouton onClick={onFermer}>Annuler</Bouton>
          <Bouton disabled={enCours || portIllisible} onClick={() => void enregistrer(false)}>
            Enregistrer le brouillon
          </Bouton>
          <Bouton
            variante="principal"
            icone="envoyer"
            disabled={enCours || portIllisible || !bon.fournisseur_id}
            title={bon.fournisseur_id ? undefined : "Choisis d'abord le fournisseur"}
            onClick={() => void enregistrer(true)}
          >
            Enregistrer et envoyer
          </Bouton>
        </>
      }
    >
      <div className={styles.pile}>
        <div className={styles.grille}>
          <Champ label="Fournisseur">
            <select value={bon.fournisseur_id ?? ""} onChange={(e) => choisirFournisseur(e.target.value)}>
              <option value="">Choisir…</option>
              {achats.fournisseurs.map((f) => (
                <option key={f.id} value={f.id}>
                  {nomFournisseur(f)}
                </option>
              ))}
              <option value={NOUVEAU}>+ Nouveau fournisseur…</option>
            </select>
          </Champ>
          <Champ label="Date">
            <input
              type="date"
              value={bon.date}
              onChange={(e) => {
                const date = e.target.value;
                changer({ date, ...(delai && date ? { attendu_le: dansJours(date, delai) } : {}) });
              }}
            />
          </Champ>
          <Champ label="Livraison souhaitée">
            <input type="date" value={bon.attendu_le ?? ""} onChange={(e) => changer({ attendu_le: e.target.value || null })} />
          </Champ>
        </div>
        {resumeConditions(conditions) && (
          <p className={styles.resume}>
            <Icone nom="horloge" taille={14} />
            {resumeConditions(conditions)}
          </p>
        )}
        <div className={styles.defilement}>
          <table className={styles.table}>
            <thead>
              <tr>
                <th>Article</th>
                <th>Réf.</th>
                <th>Qté</th>
                <th>Prix d'achat HT</th>
                <th>TVA %</th>
                <th className={styles.nombre}>Total HT</th>
                <th />
              </tr>
            </thead>
            <tbody>
              {bon.lignes.map((l, i) => {
                const p = produitDe(l);
                const suivi = p && p.stock !== null && p.stock !== undefined && p.stock !== "";
                return (
                  <tr key={i}>
                    <td className={styles.article}>
                      <input
                        list="achats-catalogue"
                        aria-label="Article"
                        placeholder="Chercher dans le catalogue ou écrire"
                        value={l.designation}
                        onChange={(e) => saisirArticle(i, e.target.value)}
                      />
                      {suivi && (
                        <span className={`${styles.sous} ${aCommander(p) ? "ton-rouge" : ""}`}>
                          {`${nombreFr(lireNombre(p.stock))} en stock`}
                          {p.seuil_alerte !== null && p.seuil_alerte !== undefined && p.seuil_alerte !== ""
                            ? ` · seuil ${nombreFr(lireNombre(p.seuil_alerte))}`
                            : ""}
                        </span>
                      )}
                    </td>
                    <td>
                      <input aria-label="Réf." value={l.reference} onChange={(e) => changerLigne(i, { reference: e.target.value })} />
                    </td>
                    <td>
                      <input
                        aria-label="Qté"
                        inputMode="decimal"
                        value={champ(l.quantite)}
                        onChange={(e) => changerLigne(i, { quantite: e.target.value })}
                      />
                    </td>
                    <td>
                      <input
                        aria-label="Prix d'achat HT"
                        inputMode="decimal"
                        value={champ(l.prix_ht, true)}
                        onChange={(e) => changerLigne(i, { prix_ht: e.target.value })}
                      />
                    </td>
                    <td>
                      <input
                        aria-label="TVA %"
                        inputMode="decimal"
                        value={champ(l.tva)}
                        onChange={(e) => changerLigne(i, { tva: e.target.value })}
                      />
                    </td>
                    <td className={styles.nombre}>{formaterEuros(totalLigne(l))}</td>
                    <td>
                      <Bouton
                        variante="discret"
                        icone="poubelle"
                        aria-label="Retirer"
                        title="Retirer"
                        onClick={() => setBon((b) => ({ ...b, lignes: b.lignes.filter((_, j) => j !== i) }))}
                      />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          <datalist id="achats-catalogue">
            {actifs.map((p) => (
              <option key={p.id} value={libelleProduit(p)} />
            ))}
          </datalist>
        </div>
        <div className={styles.boutons}>
          <Bouton icone="plus" onClick={() => changer({ lignes: [...bon.lignes, ligneVide()] })}>
            Ajouter un article
          </Bouton>
          {stocksBas.length > 0 && (
            <Bouton
              icone="etiquette"
              onClick={() =>
                changer({
                  lignes: [
                    ...bon.lignes.filter((l) => l.designation.trim() !== ""),
                    ...stocksBas.map((p) => ligneDuProduit(p, quantiteACommander(p))),
                  ],
                })
              }
            >
              {`Ajouter les stocks bas (${stocksBas.length})`}
            </Bouton>
          )}
        </div>
        <div className={styles.grille2}>
          <Champ
            label="Frais de port HT (€)"
            aide={
              portIllisible ? (
                <span className="ton-rouge">{luPort.erreur}</span>
              ) : franco === null ? undefined : marchandises < lireNombre(franco) ? (
                `Encore ${formaterEuros(lireNombre(franco) - marchandises)} HT pour le port offert.`
              ) : (
                "Port offert : le franco est atteint."
              )
            }
          >
            <input
              inputMode="decimal"
              value={portManuel ? saisiePort : saisieMontant(portCalcule)}
              onChange={(e) => {
                setPortManuel(true);
                setSaisiePort(e.target.value);
              }}
            />
          </Champ>
          <Champ label="Note pour le fournisseur">
            <textarea rows={2} value={bon.note} onChange={(e) => changer({ note: e.target.value })} />
          </Champ>
        </div>
        {conditions?.minimum !== null && conditions?.minimum !== undefined && marchandises < lireNombre(conditions.minimum) && (
          <p className={styles.avertissement}>{`Sous le minimum de commande (${formaterEuros(lireNombre(conditions.minimum))} HT).`}</p>
        )}
        <dl className={styles.totaux}>
          <dt>Total HT</dt>
          <dd>{formaterEuros(totaux.ht)}</dd>
          <dt>TVA</dt>
          <dd>{formaterEuros(totaux.tva)}</dd>
          <dt className={styles.fort}>Total TTC</dt>
          <dd className={styles.fort}>{formaterEuros(totaux.ttc)}</dd>
        </dl>
      </div>
      {nouveauFournisseur && (
        <NouveauFournisseur
          onFermer={() => setNouveauFournisseur(false)}
          onCree={(id) => {
            setNouveauFournisseur(false);
            changer({ fournisseur_id: id });
            setDelaiAttendu(id);
          }}
        />
      )}
    </Modale>
  );
}
