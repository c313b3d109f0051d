"""The C-level tables, called the way another extension module calls them."""
import ctypes

import pytest

from vak.data_structs import da_trie, trie

Obj = ctypes.py_object
KeyToId = ctypes.PYFUNCTYPE(ctypes.c_int64, Obj, Obj, ctypes.c_int)


def table(module, name, fields):
    capsule = module.__capi__[name]
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype, get_name.argtypes = ctypes.c_char_p, [Obj]
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.restype, get_pointer.argtypes = ctypes.c_void_p, [Obj, ctypes.c_char_p]
    signature = get_name(capsule)
    assert signature == ("struct vak::%s::%sApi" % ("da_trie" if module is da_trie else "trie", name)).encode()
    layout = type(name + "Api", (ctypes.Structure,), {"_fields_": [("type", ctypes.c_void_p)] + fields})
    return layout.from_address(get_pointer(capsule, signature))


def test_trie_table_hands_out_real_tries_and_nodes():
    api = table(
        da_trie,
        "Trie",
        [
            ("new_trie", ctypes.PYFUNCTYPE(Obj)),
            ("core_of", ctypes.PYFUNCTYPE(ctypes.c_void_p, Obj)),
            ("new_node", ctypes.PYFUNCTYPE(Obj, Obj, ctypes.c_int32)),
        ],
    )
    assert api.type == id(da_trie.Trie)
    t = api.new_trie()
    assert type(t) is da_trie.Trie and len(t) == 0
    assert api.core_of(t) and api.core_of(t) != api.core_of(api.new_trie())
    with pytest.raises(TypeError):
        api.core_of("not a trie")
    t["key"] = 5
    ident, length = t.get_node("key").track()
    node = api.new_node(t, ident)
    assert (node.key(), node.value(), node.track()) == ("key", 5, (ident, length))
    with pytest.raises(ValueError):
        api.new_node(t, 0)


def test_idmap_tables_dispatch_like_virtual_calls():
    api = table(trie, "IDMap", [("append", KeyToId), ("remove", KeyToId), ("str2id", KeyToId)])
    two_way = table(trie, "TwoWayIDMap", [("append", KeyToId), ("remove", KeyToId), ("str2id", KeyToId),
                                          ("id2str", ctypes.PYFUNCTYPE(Obj, Obj, ctypes.c_int64, ctypes.c_int)),
                                          ("purge", ctypes.PYFUNCTYPE(ctypes.c_int, Obj, ctypes.c_int))])
    m = trie.TwoWayIDMap()
    assert api.append(m, "a", 0) == 1  # TwoWayIDMap's own append: the key list is kept too
    assert two_way.id2str(m, 1, 0) == "a"
    assert api.str2id(m, "a", 0) == 1 and api.str2id(m, "zz", 0) == -1
    assert two_way.remove(m, "a", 0) == 0 and two_way.purge(m, 0) == 0
    with pytest.raises(IndexError):
        two_way.id2str(m, 1, 0)
    with pytest.raises(KeyError):
        api.remove(m, "a", 0)
    with pytest.raises(TypeError):
        api.append(m, b"bytes", 0)

    class Doubled(trie.IDMap):
        def append(self, key):
            return 2 * trie.IDMap.append(self, key)

    d = Doubled()
    assert api.append(d, "x", 0) == 2  # the redefinition runs
    assert api.append(d, "x", 1) == 1  # skipping it runs IDMap's own
    with pytest.raises(TypeError):
        api.append(object(), "x", 0)


def test_dict_table():
    api = table(
        trie,
        "Dict",
        [
            ("get", ctypes.PYFUNCTYPE(Obj, Obj, Obj, Obj, ctypes.c_int)),
            ("remove", ctypes.PYFUNCTYPE(Obj, Obj, Obj, ctypes.c_int)),
            ("setdefault", ctypes.PYFUNCTYPE(Obj, Obj, Obj, Obj, ctypes.c_int)),
            ("set", ctypes.PYFUNCTYPE(Obj, Obj, Obj, Obj, ctypes.c_int)),
        ],
    )
    d = trie.Dict()
    assert api.set(d, "k", [1], 0) == [1] and d["k"] == [1]
    assert api.setdefault(d, "k", 2, 0) == [1] and api.setdefault(d, None, 3, 0) == 3
    assert api.get(d, "absent", "fallback", 0) == "fallback"
    assert api.remove(d, "k", 0) == [1] and len(d) == 1
    with pytest.raises(KeyError):
        api.remove(d, "k", 0)
